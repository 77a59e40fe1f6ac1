#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace vantrel {

// How one file's conversion ended, as the run learns it after the converter is gone.
struct FileOutcome {
    bool started = false;
    bool crashed = false;
    int exitStatus = 0;
    QString errorOutput;  // what the converter wrote to standard error
    bool outputPresent = false;
};

inline constexpr char kReasonNotStarted[] = "the converter could not be started";
inline constexpr char kReasonStoppedUnexpectedly[] = "the converter stopped unexpectedly";

// Empty when the file was converted (exit status 0 and the output is there); otherwise the
// reason the user reads: the converter's own message without the name it starts with.
std::optional<QString> FailureReason(const FileOutcome& outcome, const QString& sourcePath);

struct FailedFile {
    QString fileName;
    QString reason;
};

// Lines of failed files listed before the rest is only counted.
inline constexpr int kMaxListedFailures = 10;

// "Done." when every file converted; otherwise "Done.", CR CR, "<k> of <n> files were not
// converted:" and one line per failed file ("<name> - <reason>"), each after a CR.
QString DoneText(int fileCount, const QList<FailedFile>& failures);

}  // namespace vantrel
