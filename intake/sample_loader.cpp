// "Load Sample/Example Files".
#include "intake/sample_loader.h"

#include <QUrl>

#include "base/path_style.h"
#include "common/app_title.h"
#include "common/error_report.h"
#include "common/file_helpers.h"
#include "common/steps.h"
#include "filelist/file_list.h"
#include "intake/samples.h"
#include "platform/prompts.h"

namespace vantrel {

namespace {

const QString kOpenFolderQuestion = QStringLiteral(
    "Would you like this software to open the folder where these sample files are stored (so "
    "that you can view them before working with them)?");

}  // namespace

void LoadSampleFiles(QTreeWidget* list, Prompts& prompts, QWidget* owner,
                     const QString& programFolder) {
    for (const QString& path : RecordedSamplePaths()) {
        if (FileExists(path) && !IsPathListed(list, path)) {
            AddListRow(list, path);
        }
    }
    if (prompts.Message(owner, ApplicationTitle(), kOpenFolderQuestion, MessageIcon::None,
                        MessageButtons::YesNo) == MessageAnswer::Yes) {
        prompts.OpenUrl(QUrl::fromLocalFile(SampleFolderOf(programFolder) + kSeparator));
    }
}

void AddSampleFiles(QTreeWidget* list, Prompts& prompts, QWidget* owner,
                    const QString& programFolder) {
    ReportingProcedure proc(prompts, Form1Location("PushButton7_Click"));
    proc.Step(100, [&] { LoadSampleFiles(list, prompts, owner, programFolder); });
}

}  // namespace vantrel
