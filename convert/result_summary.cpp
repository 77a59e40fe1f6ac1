#include "convert/result_summary.h"

#include <QHash>
#include <QStringList>
#include <algorithm>

#include "base/paths.h"
#include "base/visible_text.h"
#include "convert/command_line.h"
#include "jxr2jpeg/exit_codes.h"
#include "jxr2jpeg/message_line.h"

namespace vantrel {

namespace {

QString FirstLine(const QString& text) {
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty()) {
            return trimmed;
        }
    }
    return {};
}

// The summary line names the file already; the converter's message starts with its own name
// and the file's, which would only repeat it.
QString WithoutNames(const QString& message, const QString& sourcePath) {
    const std::string path = sourcePath.toStdString();
    const std::string name = FileNameOf(sourcePath).toStdString();
    return QString::fromStdString(
        problemOf(message.toStdString(), {kConverterProgramName, kConverterFileName, path, name}));
}

// The output is the source's name with ".jpg", in the folder the user chose or the source's
// own: naming it again would only crowd the line.
QString WithoutOutputPath(const QString& problem, const QString& outputPath) {
    if (outputPath.isEmpty()) {
        return problem;
    }
    const QString asWritten = QString::fromStdString(printableText(outputPath.toStdString()));
    QString shorter = problem;
    shorter.replace(QLatin1Char(' ') + asWritten, QString());
    return shorter.replace(asWritten, FileNameOf(outputPath));
}

bool IsKnownFailure(int status) {
    return std::any_of(kExitCodes.begin(), kExitCodes.end(), [status](const ExitCodeMeaning& m) {
        return m.code != ExitCode::Ok && static_cast<int>(m.code) == status;
    });
}

// Words meant for someone typing the converter's command line.
bool SpeaksOfTheCommandLine(const QString& problem) {
    return problem.contains(QLatin1String(kConverterProgramName.data(),
                                          static_cast<qsizetype>(kConverterProgramName.size()))) ||
           problem.contains(QLatin1String("--help")) || problem.contains(QLatin1String("-o "));
}

QString ConverterReason(const FileOutcome& outcome, const QString& sourcePath,
                        const QString& outputPath) {
    const int status = outcome.exitStatus;
    if (status == static_cast<int>(ExitCode::Usage)) {
        return QString::fromLatin1(outputPath.isEmpty() ? kReasonNoOutput : kReasonNotAccepted);
    }
    if (!IsKnownFailure(status)) {
        return QString::fromLatin1(kReasonStoppedUnexpectedly);
    }
    const QString problem =
        WithoutOutputPath(WithoutNames(FirstLine(outcome.errorOutput), sourcePath), outputPath);
    if (problem.isEmpty() || SpeaksOfTheCommandLine(problem)) {
        return QString::fromLatin1(exitCodeMessage(static_cast<ExitCode>(status)));
    }
    return problem;
}

// The end of the path from its k-th last separator on (all of it when it has fewer).
QString LastParts(const QString& path, int k) {
    qsizetype from = path.size();
    for (int i = 0; i < k; ++i) {
        from = from > 0 ? path.lastIndexOf(kSeparator, from - 1) : -1;
        if (from < 0) {
            return path;
        }
    }
    return path.mid(from + 1);
}

// Each path by its file name, with as many folders before it as tell it from another path of
// the same name.
QStringList TellingNames(const QStringList& paths) {
    QList<int> parts(paths.size(), 1);
    QStringList names;
    for (bool grown = true; grown;) {
        grown = false;
        names.clear();
        for (qsizetype i = 0; i < paths.size(); ++i) {
            names << LastParts(paths[i], parts[i]);
        }
        QHash<QString, QList<qsizetype>> byName;
        for (qsizetype i = 0; i < names.size(); ++i) {
            byName[names[i]].append(i);
        }
        for (const QList<qsizetype>& same : std::as_const(byName)) {
            const bool mixed = std::any_of(same.begin(), same.end(),
                                           [&](qsizetype i) { return paths[i] != paths[same[0]]; });
            for (const qsizetype i : same) {
                if (mixed && names[i] != paths[i]) {
                    ++parts[i];
                    grown = true;
                }
            }
        }
    }
    return names;
}

}  // namespace

std::optional<QString> FailureReason(const FileOutcome& outcome, const QString& sourcePath,
                                     const QString& outputPath) {
    if (!outcome.started) {
        return QString::fromLatin1(kReasonNotStarted);
    }
    if (outcome.crashed) {
        return QString::fromLatin1(kReasonStoppedUnexpectedly);
    }
    if (outcome.exitStatus == 0) {
        if (outcome.outputPresent) {
            return std::nullopt;
        }
        return QString::fromLatin1(kReasonStoppedUnexpectedly);
    }
    return ConverterReason(outcome, sourcePath, outputPath);
}

QString DoneText(const RunResult& result, const TextRoom& room) {
    const QList<FailedFile>& failures = result.failures;
    QString text = QStringLiteral("Done.\r\r%1 converted, %2 skipped, %3 not converted.")
                       .arg(result.converted)
                       .arg(result.skipped.size())
                       .arg(failures.size());
    if (result.stopped) {
        text += result.notStarted > 0
                    ? QStringLiteral("\rThe run was stopped; %1 %2 not started.")
                          .arg(result.notStarted)
                          .arg(result.notStarted == 1 ? QStringLiteral("file was")
                                                      : QStringLiteral("files were"))
                    : QStringLiteral("\rThe run was stopped.");
    }
    if (failures.isEmpty()) {
        return text;
    }
    text += QStringLiteral("\r\rNot converted:");
    const qsizetype listed = std::min<qsizetype>(failures.size(), kMaxListedFailures);
    QStringList paths;
    for (qsizetype i = 0; i < listed; ++i) {
        paths << failures[i].sourcePath;
    }
    QStringList names;
    for (const QString& name : TellingNames(paths)) {
        names << VisibleText(name);
    }
    // A name gets what its reason leaves of the line, but never less than a third of it.
    const QString separator = QStringLiteral(" - ");
    QStringList reasons;
    QList<int> nameRooms;
    for (qsizetype i = 0; i < listed; ++i) {
        reasons << VisibleText(failures[i].reason);
        nameRooms << std::max(room.width - room.widthOf(separator + reasons.last()),
                              room.width / 3);
    }
    const QStringList shown = ShortenDistinct(names, nameRooms, room.widthOf);
    for (qsizetype i = 0; i < listed; ++i) {
        const QString lead = shown[i] + separator;
        text += QLatin1Char('\r') + lead +
                ShortenInMiddle(reasons[i], room.width - room.widthOf(lead), room.widthOf);
    }
    if (failures.size() > listed) {
        text += QStringLiteral("\rand ") + QString::number(failures.size() - listed) +
                QStringLiteral(" more.");
    }
    return text;
}

QString ResultDetails(const RunResult& result) {
    QString details;
    const auto section = [&](const char* heading, const QList<FailedFile>& files) {
        if (files.isEmpty()) {
            return;
        }
        details += QLatin1String(heading) + QLatin1Char('\n');
        for (const FailedFile& f : files) {
            details += VisibleText(f.sourcePath) + QStringLiteral(" - ") + VisibleText(f.reason) +
                       QLatin1Char('\n');
        }
    };
    section("Not converted:", result.failures);
    section("Skipped:", result.skipped);
    section("Written under a numbered name:", result.renamed);
    return details;
}

}  // namespace vantrel
