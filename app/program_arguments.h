#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace vantrel {

// What the command line asks for. Files and folders given are added to the list as a drop
// adds them.
struct ProgramArguments {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    QStringList paths;  // as given, in order
    QString error;      // for Action::Error
};

// args: the arguments after the program's name. "--help" wins over "--version"; "--" makes
// every later argument a path, so a file named like an option can still be given.
ProgramArguments ParseProgramArguments(const QStringList& args);

QString ProgramHelpText();
QString ProgramVersionText();

// Relative paths joined to the current folder and cleaned; absolute paths stay as given.
QStringList AbsolutePaths(const QStringList& paths, const QString& currentFolder);

// The arguments less the toolkit's own options (and the values they take), which the toolkit
// takes out of the command line when it starts. "--" ends them as it ends ours.
QStringList WithoutToolkitOptions(const QStringList& args);

// Prints the help or the version, or says that an option is unknown, and gives the exit
// status when that is all there is to do; needs no display, so it runs before the application
// object exists.
std::optional<int> AnswerWithoutWindow(const QStringList& args);

// The line that tells of an unknown option, and the exit status it ends the program with.
QString ArgumentErrorLine(const QString& error);
inline constexpr int kUsageExitStatus = 2;

}  // namespace vantrel
