#include "platform/process_runner.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include "platform/file_names.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace vantrel {

namespace {

// QProcess names no error number for a failed start; tell the usual causes apart the way the
// platform's own numbers do.
int StartErrorNumber(const QString& program) {
#ifndef Q_OS_WIN
    // The system's own verdict knows what the file's mode cannot tell: a folder mounted
    // without the right to run programs.
    if (!program.isEmpty() && ::access(EncodeFileName(program).constData(), X_OK) != 0) {
        return errno;
    }
#endif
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
#else
    // QProcess hands the child its arguments as UTF-8, which loses the bytes of file names
    // that are not UTF-8 (file_names.h). For such a command the child starts the program
    // itself with the exact bytes; should that fail, QProcess's own start reports why.
    exactArguments_.clear();
    exactArgv_.clear();
    bool lossy = EncodeFileName(program) != program.toUtf8();
    exactArguments_.push_back(EncodeFileName(program));
    for (const QString& argument : arguments) {
        lossy = lossy || EncodeFileName(argument) != argument.toUtf8();
        exactArguments_.push_back(EncodeFileName(argument));
    }
    if (lossy) {
        for (QByteArray& argument : exactArguments_) {
            exactArgv_.push_back(argument.data());
        }
        exactArgv_.push_back(nullptr);
        process_.setChildProcessModifier([this] { ::execv(exactArgv_[0], exactArgv_.data()); });
    } else {
        process_.setChildProcessModifier({});
    }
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
    return DecodeFileName(file.read(kMaxErrorOutput));
}

}  // namespace vantrel
