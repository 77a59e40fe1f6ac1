// Test helper: the real window, offscreen, ending the program as the real one does. It starts
// a run over one file and closes the window as soon as the converter has been started.
// Arguments: settings folder, source file, output folder. Prints "closing" before the close
// and "run returned" if the run ever gets back to the click; the latter must never show.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "app/form1.h"
#include "app/tests/form1_controls.h"
#include "filelist/file_list.h"
#include "platform/private_temp_folder.h"
#include "platform/scripted_prompts.h"

namespace {

bool ConverterStarted() {
    const QDir temp(vantrel::TemporaryFolder());
    for (const QString& sub : temp.entryList({"vantrel-*"}, QDir::Dirs)) {
        if (QFile::exists(temp.filePath(sub + "/converter-message.txt"))) {
            return true;
        }
    }
    return false;
}

}  // namespace

using vantrel::testing::Controls;

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc != 4) {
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
    Controls(form).Text1->setText(QString::fromLocal8Bit(argv[3]));
    vantrel::AddListRow(Controls(form).ListView1, QString::fromLocal8Bit(argv[2]));

    QTimer watch;
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (ConverterStarted()) {
            std::puts("closing");
            form.close();
        }
    });
    watch.start();
    form.PushButton2_Click();
    std::puts("run returned");
    return 1;
}
