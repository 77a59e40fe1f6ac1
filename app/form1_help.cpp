#include "app/form1.h"
#include "common/app_title.h"
#include "common/config.h"
#include "common/error_report.h"
#include "common/steps.h"
#include "platform/prompts.h"

namespace vantrel {

void Form1::PushButton3_Click() {
    ReportingProcedure proc(prompts(), Form1Location("PushButton3_Click"));
    proc.Step(100, [&] {
        prompts().Message(
            this, ApplicationTitle(),
            QStringLiteral("You can use 'Glassleaf' software to view JXR files.\r\r") +
                QString::fromUtf8(config::kViewerAddress),
            MessageIcon::None, MessageButtons::Ok);
    });
}

}  // namespace vantrel
