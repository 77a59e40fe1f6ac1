// Test helper: the real window, offscreen, ending the program as the real one does. It starts
// a run over the files and closes the window as soon as all but the last file have been
// started. Arguments: settings folder, output folder, source files. Prints "closing" before the
// close and "run returned" if the click ever returns; the latter must never show, as the
// window ends the program when the run has stopped.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/form1.h"
#include "app/tests/form1_controls.h"
#include "convert/converters_at_once.h"
#include "filelist/file_list.h"
#include "platform/private_temp_folder.h"
#include "platform/scripted_prompts.h"

namespace {

qsizetype ConvertersStarted() {
    const QDir temp(vantrel::TemporaryFolder());
    qsizetype started = 0;
    for (const QString& sub : temp.entryList({"vantrel-*"}, QDir::Dirs)) {
        started += QDir(temp.filePath(sub)).entryList({"converter-message*.txt"}).size();
    }
    return started;
}

}  // namespace

using vantrel::testing::Controls;

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc < 4) {
        return 2;
    }
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromLocal8Bit(argv[1]));
    vantrel::ScriptedPrompts prompts;
    vantrel::Form1 form(vantrel::Form1Environment{prompts, QString::fromLocal8Bit(argv[1]),
                                                  [] { return 0.5; },
                                                  [] {
                                                      std::fflush(nullptr);
                                                      std::_Exit(0);
                                                  }});
    form.Form_Load();
    form.ShowCentred();
    Controls(form).Option1->setChecked(true);
    Controls(form).Text1->setText(QString::fromLocal8Bit(argv[2]));
    for (int i = 3; i < argc; ++i) {
        vantrel::AddListRow(Controls(form).ListView1, QString::fromLocal8Bit(argv[i]));
    }
    const qsizetype atOnce = std::min<qsizetype>(argc - 4, vantrel::ConvertersAtOnce());

    QTimer watch;
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (ConvertersStarted() >= atOnce) {
            watch.stop();
            std::puts("closing");
            std::fflush(stdout);
            form.close();
        }
    });
    watch.start();
    form.PushButton2_Click();
    std::puts("run returned");
    return 1;
}
