#pragma once

#include <QString>
#include <QStringList>

namespace vantrel {

// One child process as the waiting loop sees it. The real one runs a program; tests give a
// scripted one so hundreds of wait cycles pass without real time.
class ChildProcess {
  public:
    virtual ~ChildProcess() = default;

    // Starts the program with its arguments as a list, never through a shell. Returns 0, or
    // the platform's error number when the child cannot be started.
    virtual int Start(const QString& program, const QStringList& arguments, int windowMode) = 0;

    // Pauses up to `milliseconds`, ending early when the child ends. True once it has ended.
    virtual bool WaitForEnd(int milliseconds) = 0;

    virtual bool HasEnded() const = 0;
    // Meaningful once the child has ended.
    virtual int ExitStatus() const = 0;
    // True when the child was ended by a crash or a signal rather than by exiting.
    virtual bool Crashed() const = 0;
};

}  // namespace vantrel
