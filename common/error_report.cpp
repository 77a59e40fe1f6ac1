#include "common/error_report.h"

#include "common/config.h"
#include "platform/prompts.h"

namespace vantrel {

QString ErrorReportText(const QString& description, const QString& location, int step,
                        const QString& supportAddress) {
    return description + QStringLiteral("\r\n") + location + QStringLiteral("at line ") +
           QString::number(step) + QStringLiteral("\r\r") +
           QStringLiteral("Please email screenshot of this message to ") + supportAddress;
}

void ShowErrorReport(Prompts& prompts, const QString& location, const QString& description,
                     int step) {
    prompts.Message(
        nullptr, QStringLiteral("Application Error"),
        ErrorReportText(description, location, step, QString::fromUtf8(config::kSupportAddress)),
        MessageIcon::Warning, MessageButtons::Ok);
}

QString Form1Location(const char* procedure) {
    return QStringLiteral("in Vantrel2021/08/31.Form1.") + QLatin1String(procedure) +
           QLatin1Char(' ');
}

}  // namespace vantrel
