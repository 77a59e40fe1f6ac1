#include "filelist/list_commands.h"

#include <QTreeWidget>

#include "common/error_report.h"
#include "common/steps.h"

namespace vantrel {

void ClearList(QTreeWidget* list, bool busy, Prompts& prompts) {
    ReportingProcedure proc(prompts, Form1Location("PushButton6_Click"));
    if (proc.Test(100, [&] { return !busy; })) {
        proc.Step(100, [&] { list->clear(); });
    }
}

}  // namespace vantrel
