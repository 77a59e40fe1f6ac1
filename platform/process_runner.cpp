#include "platform/process_runner.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace vantrel {

namespace {

// QProcess names no error number for a failed start; tell the usual causes apart the way the
// platform's own numbers do.
int StartErrorNumber(const QString& program) {
    const QFileInfo info(program);
    if (program.isEmpty() || (info.isAbsolute() && !info.exists())) {
        return ENOENT;
    }
    if (info.exists() && !info.isExecutable()) {
        return EACCES;
    }
    return ENOEXEC;
}

constexpr qint64 kMaxErrorOutput = 64 * 1024;

}  // namespace

ProcessRunner::ProcessRunner(QString errorFile) : errorFile_(std::move(errorFile)) {
    process_.setStandardInputFile(QProcess::nullDevice());
    process_.setStandardOutputFile(QProcess::nullDevice());
    process_.setStandardErrorFile(errorFile_.isEmpty() ? QProcess::nullDevice() : errorFile_);
}

int ProcessRunner::Start(const QString& program, const QStringList& arguments,
                         [[maybe_unused]] int windowMode) {
#ifdef Q_OS_WIN
    process_.setCreateProcessArgumentsModifier(
        [windowMode](QProcess::CreateProcessArguments* args) {
            args->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
            args->startupInfo->wShowWindow = static_cast<WORD>(windowMode);
            if (windowMode == 0) {
                args->flags |= CREATE_NO_WINDOW;
            }
        });
#endif
    // Console windows do not exist here, so the mode has nothing to change: mode 0 (nothing
    // shown) is what every child gets.
    process_.start(program, arguments, QIODevice::NotOpen);
    started_ = process_.waitForStarted(-1);
    return started_ ? 0 : StartErrorNumber(program);
}

bool ProcessRunner::WaitForEnd(int milliseconds) {
    // A yield may already have noticed the end; waiting on a finished child returns at once.
    if (process_.state() != QProcess::NotRunning) {
        process_.waitForFinished(milliseconds);
    }
    return HasEnded();
}

bool ProcessRunner::HasEnded() const {
    return process_.state() == QProcess::NotRunning;
}

int ProcessRunner::ExitStatus() const {
    return process_.exitCode();
}

bool ProcessRunner::Crashed() const {
    return started_ && HasEnded() && process_.exitStatus() == QProcess::CrashExit;
}

QString ProcessRunner::ErrorOutput() const {
    QFile file(errorFile_);
    if (errorFile_.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.read(kMaxErrorOutput));
}

}  // namespace vantrel
