#include <QApplication>
#include <QDir>
#include <cstdio>
#include <cstdlib>

#include "app/form1.h"
#include "app/one_window.h"
#include "app/program_arguments.h"
#include "common/config.h"
#include "common/data_folder.h"
#include "platform/command_line.h"
#include "platform/known_folders.h"
#include "platform/qt_prompts.h"
#include "platform/window_forwarding.h"

int main(int argc, char* argv[]) {
    // Read before the application object takes its own options out of argv.
    const QStringList given = vantrel::CommandLineArguments(argc, argv);
    if (const auto status = vantrel::AnswerWithoutWindow(given)) {
        return *status;
    }
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QString::fromLatin1(vantrel::config::kAppId));
    const auto args = vantrel::ParseProgramArguments(vantrel::WithoutToolkitOptions(given));
    if (args.action == vantrel::ProgramArguments::Action::Error) {
        std::fputs(vantrel::ArgumentErrorLine(args.error).toLocal8Bit().constData(), stderr);
        return vantrel::kUsageExitStatus;
    }
    const auto paths = vantrel::AbsolutePaths(args.paths, QDir::currentPath());
    if (vantrel::HandToOpenWindow(paths)) {
        return 0;
    }
    vantrel::QtPrompts prompts;
    vantrel::Form1 form(vantrel::Form1Environment{prompts,
                                                  vantrel::DataFolderFor(vantrel::ProgramFolder()),
                                                  vantrel::TimerSeededRandom(), [] {
                                                      std::fflush(nullptr);
                                                      std::_Exit(0);
                                                  }});
    form.Form_Load();
    form.ShowCentred();
    const auto receiver = vantrel::ServeOpenWindow(
        form, [&form](const QStringList& received) { form.AddStartPaths(received); });
    form.AddStartPaths(paths);
    return QApplication::exec();
}
