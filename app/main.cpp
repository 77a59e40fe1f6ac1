#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "app/form1.h"
#include "platform/known_folders.h"
#include "platform/qt_prompts.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    vantrel::QtPrompts prompts;
    vantrel::Form1 form(vantrel::Form1Environment{prompts, vantrel::ProgramFolder(),
                                                  vantrel::TimerSeededRandom(), [] {
                                                      std::fflush(nullptr);
                                                      std::_Exit(0);
                                                  }});
    form.Form_Load();
    form.ShowCentred();
    return QApplication::exec();
}
