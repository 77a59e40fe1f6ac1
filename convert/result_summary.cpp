#include "convert/result_summary.h"

#include <QStringList>

#include "base/paths.h"
#include "convert/command_line.h"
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

}  // namespace

std::optional<QString> FailureReason(const FileOutcome& outcome, const QString& sourcePath) {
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
    const QString message = FirstLine(outcome.errorOutput);
    if (message.isEmpty()) {
        return QString::fromLatin1(kReasonStoppedUnexpectedly);
    }
    return WithoutNames(message, sourcePath);
}

QString DoneText(int fileCount, const QList<FailedFile>& failures) {
    QString text = QStringLiteral("Done.");
    if (failures.isEmpty()) {
        return text;
    }
    text += QStringLiteral("\r\r") + QString::number(failures.size()) + QStringLiteral(" of ") +
            QString::number(fileCount) + QStringLiteral(" files were not converted:");
    const qsizetype listed = std::min<qsizetype>(failures.size(), kMaxListedFailures);
    for (qsizetype i = 0; i < listed; ++i) {
        text +=
            QLatin1Char('\r') + failures[i].fileName + QStringLiteral(" - ") + failures[i].reason;
    }
    if (failures.size() > listed) {
        text += QStringLiteral("\rand ") + QString::number(failures.size() - listed) +
                QStringLiteral(" more.");
    }
    return text;
}

}  // namespace vantrel
