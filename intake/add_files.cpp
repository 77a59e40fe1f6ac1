#include "intake/add_files.h"

#include "base/app_error.h"
#include "common/app_title.h"
#include "common/error_report.h"
#include "common/steps.h"
#include "filelist/file_list.h"
#include "intake/file_dialog_text.h"
#include "platform/prompts.h"

namespace vantrel {

namespace {

const QString kAddFilesTitle = QStringLiteral("Add File(s) - Hold Ctrl to select multiple files");
// The converter reads all three extensions; "All Files" lets a misnamed file be picked.
const QString kAddFilesFilter =
    QStringLiteral("JXR Files (*.jxr *.wdp *.hdp)|*.jxr;*.wdp;*.hdp|All Files (*)|*|");
const QString kTooManyFiles = QStringLiteral(
    "You've selected too many files to add.\r\rPlease try adding via the \"Add "
    "All\" button.");

}  // namespace

void AddChosenFiles(QTreeWidget* list, Prompts& prompts, QWidget* owner) {
    ReportingProcedure proc(prompts, Form1Location("PushButton1_Click"));
    proc.EndOn(errnum::kSelectionTooLarge, [&] {
        prompts.Message(owner, ApplicationTitle(), kTooManyFiles, MessageIcon::None,
                        MessageButtons::Ok);
    });

    QString fileName;
    proc.Step(112, [&] {
        const QStringList chosen =
            prompts.OpenFiles(owner, kAddFilesTitle, ToolkitFilter(kAddFilesFilter));
        fileName = ExplorerFileNameText(chosen);
        if (ExceedsFileNameBuffer(fileName)) {
            throw AppError(QStringLiteral("Buffer too small"), errnum::kSelectionTooLarge);
        }
    });
    if (proc.Ended() || !proc.Test(114, [&] { return !fileName.isEmpty(); })) {
        return;
    }
    QStringList rows;
    proc.Step(116, [&] { rows = RowsOfFileNameText(fileName); });
    // One chosen file is appended as returned (122), several after joining (140).
    const int appendStep = fileName.contains(QChar(0)) ? 140 : 122;
    for (const QString& row : rows) {
        proc.Step(appendStep, [&] { AddListRow(list, row); });
    }
}

}  // namespace vantrel
