#pragma once

#include <QList>
#include <QString>
#include <QStringList>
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

inline constexpr char kReasonDuplicate[] = "listed in an earlier row too; converted once";
inline constexpr char kReasonExisting[] = "its JPEG existed already and was left as it is";

// What a run did with its files.
struct RunResult {
    int converted = 0;
    QList<FailedFile> failures;
    QList<FailedFile> skipped;  // no converter started, by choice: the reason
    QList<FailedFile> renamed;  // converted under a numbered name: the name written
    bool stopped = false;
    int notStarted = 0;         // rows a stopped run never came to
    QStringList outputFolders;  // the folders converted files went to, each once
};

// Lines of failed files listed before the rest is only counted.
inline constexpr int kMaxListedFailures = 10;

// "Done.", CR CR, "<c> converted, <s> skipped, <f> not converted.", after a stop a line that
// says so, and with failures CR CR "Not converted:" and one line per failed file
// ("<name> - <reason>"), each after a CR, for at most ten files, then "and <m> more.". Names
// are shown with their control characters visible, with as many of their folders as tell
// same-named files apart, and shortened in the middle so that each line fits the room and
// different files keep different names.
QString DoneText(const RunResult& result, const TextRoom& room);

// Every file not converted, skipped or renamed, under a heading for each kind, one line each:
// its full path, " - ", its reason or the name written; lines end in LF. Empty when there is
// none.
QString ResultDetails(const RunResult& result);

}  // namespace vantrel
