#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "base/shortened_text.h"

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
inline constexpr char kReasonNoOutput[] = "no output file was given (choose a Save Option)";
inline constexpr char kReasonNotAccepted[] = "the converter could not be given this file";

// Empty when the file was converted (exit status 0 and the output is there); otherwise the
// reason the user reads. It is the converter's own message without the names it starts with
// and without the output's path; the converter's command-line wording never reaches the
// user.
std::optional<QString> FailureReason(const FileOutcome& outcome, const QString& sourcePath,
                                     const QString& outputPath);

struct FailedFile {
    QString sourcePath;
    QString reason;
};

// Lines of failed files listed before the rest is only counted.
inline constexpr int kMaxListedFailures = 10;

// "Done." when every file converted; otherwise "Done.", CR CR, "<k> of <n> files were not
// converted:" and one line per failed file ("<name> - <reason>"), each after a CR, for at most
// ten files, then "and <m> more.". Names are shown with their control characters visible, with
// as many of their folders as tell same-named files apart, and shortened in the middle so that
// each line fits the room and different files keep different names.
QString DoneText(int fileCount, const QList<FailedFile>& failures, const TextRoom& room);

// Every failed file, one line each: its full path, " - ", its reason; lines end in LF.
QString FailureDetails(const QList<FailedFile>& failures);

}  // namespace vantrel
