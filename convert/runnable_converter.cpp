#include "convert/runnable_converter.h"

#include <QStringList>
#include <system_error>

#include "base/app_error.h"
#include "base/path_style.h"
#include "base/paths.h"
#include "common/file_helpers.h"
#include "convert/run_and_wait.h"
#include "convert/wait_progress.h"
#include "platform/known_folders.h"
#include "platform/make_folder.h"
#include "platform/process_runner.h"

namespace vantrel {

namespace {

// Why the program cannot run here, or nothing when it starts and answers.
std::optional<QString> WhyItCannotRun(const QString& program) {
    if (program.isEmpty() || !FileExists(program)) {
        return QString::fromStdString(std::generic_category().message(ENOENT));
    }
    ProcessRunner child;
    if (const int error = child.Start(program, {QStringLiteral("--version")}, kWindowHidden);
        error != 0) {
        return QString::fromStdString(std::generic_category().message(error));
    }
    const int status = WaitForChild(child);
    if (child.Crashed() || status != 0) {
        return QStringLiteral("it stopped at once (exit status %1)").arg(status);
    }
    return std::nullopt;
}

QString CacheBase() {
    return UserCacheFolder() + kSeparator + QStringLiteral("vantrel");
}

}  // namespace

QString InstalledConverterPath(const QString& programFolder) {
#ifdef _WIN32
    const QString name = QStringLiteral("vantrel-convert.exe");
#else
    const QString name = QStringLiteral("vantrel-convert");
#endif
    return JoinPath(programFolder, name);
}

void RunnableConverter::Find(const ConverterCopy& copy, const QByteArray& carried,
                             const QString& programFolder) {
    program_.clear();
    refusal_.clear();
    QStringList refusals;
    // Folders are named as the user knows them, not by the private folder made inside.
    const auto runs = [&](const QString& folder, const QString& program) {
        const auto why = WhyItCannotRun(program);
        if (!why) {
            program_ = program;
            return true;
        }
        refusals << folder + QStringLiteral(": ") + *why;
        return false;
    };
    const auto runsFromCache = [&] {
        if (carried.isEmpty()) {
            return false;
        }
        // The folder's own failure names the cause; the copy would only find it missing.
        if (const auto why = MakeFolderPath(CacheBase())) {
            refusals << CacheBase() + QStringLiteral(": ") + *why;
            return false;
        }
        try {
            cacheCopy_.Provide(carried, CacheBase());
            if (runs(CacheBase(), cacheCopy_.Path())) {
                return true;
            }
        } catch (const AppError& e) {
            refusals << e.Description();  // it names the folder
        }
        cacheCopy_.Remove();
        return false;
    };

    const bool found = runs(TemporaryFolder(), copy.Path()) || runsFromCache() ||
                       runs(programFolder, InstalledConverterPath(programFolder));
    errorFile_ = copy.ErrorFilePath().isEmpty() ? cacheCopy_.ErrorFilePath() : copy.ErrorFilePath();
    if (!found) {
        refusal_ =
            QStringLiteral("The converter cannot be started, so no file was converted.\r\r") +
            refusals.join(QLatin1Char('\r'));
    }
}

}  // namespace vantrel
