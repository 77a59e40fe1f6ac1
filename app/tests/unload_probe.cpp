// Opens the real window, starts a procedure that yields to the message loop, and closes the
// window from inside it. Exit status 0 with nothing printed: the program ended at the close.
#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "app/form1.h"
#include "platform/scripted_prompts.h"
#include "platform/yield.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QTemporaryDir settings;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    vantrel::ScriptedPrompts prompts;
    vantrel::Form1 form(vantrel::Form1Environment{prompts, settings.path(), [] { return 0.5; },
                                                  [] {
                                                      std::fflush(nullptr);
                                                      std::_Exit(0);
                                                  }});
    form.Form_Load();
    form.show();
    QTimer::singleShot(0, &form, [&form] {
        QMetaObject::invokeMethod(&form, &QWidget::close, Qt::QueuedConnection);
        for (int i = 0; i < 1000; ++i) {
            vantrel::YieldToMessageLoop();
        }
        std::puts("the procedure went on after the window closed");
        std::exit(3);
    });
    return QApplication::exec();
}
