// "Add JXR File(s)" and "Add All JXR File(s) In Folder".
#include "app/form1.h"
#include "app/settings.h"
#include "common/app_error.h"
#include "common/app_title.h"
#include "common/error_report.h"
#include "common/path_style.h"
#include "common/steps.h"
#include "filelist/file_list.h"
#include "intake/file_dialog_text.h"
#include "intake/folder_browser.h"
#include "intake/folder_walk.h"
#include "platform/prompts.h"

namespace vantrel {

namespace {

const QString kAddFilesTitle = QStringLiteral("Add File(s) - Hold Ctrl to select multiple files");
const QString kAddFilesFilter = QStringLiteral("JXR Files (*.jxr)|*.jxr|");
const QString kTooManyFiles = QStringLiteral(
    "You've selected too many files to add.\r\rPlease try adding via the \"Add "
    "All\" button.");
const QString kExtensionPrompt = QStringLiteral(
    "Enter file extension to load:\r\r(* for all files, txt for all txt files, doc for all doc "
    "files, etc.)");

}  // namespace

void Form1::PushButton1_Click() {
    ReportingProcedure proc(prompts(), Form1Location("PushButton1_Click"));
    proc.EndOn(errnum::kSelectionTooLarge, [this] {
        prompts().Message(this, ApplicationTitle(), kTooManyFiles, MessageIcon::None,
                          MessageButtons::Ok);
    });

    QString fileName;
    proc.Step(112, [&] {
        const QStringList chosen =
            prompts().OpenFiles(this, kAddFilesTitle, ToolkitFilter(kAddFilesFilter));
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
        proc.Step(appendStep, [&] { AddListRow(ListView1, row); });
    }
}

void Form1::PushButton4_Click() {
    ReportingProcedure proc(prompts(), Form1Location("PushButton4_Click"));

    QString answer;
    proc.Step(100, [&] {
        answer =
            prompts().InputBox(this, ApplicationTitle(), kExtensionPrompt,
                               ReadSetting(QStringLiteral("Extension"), QStringLiteral("jxr")));
        if (!answer.isEmpty()) {
            WriteSetting(QStringLiteral("Extension"), answer);
        }
    });
    if (!proc.Test(102, [&] { return !answer.isEmpty(); })) {
        return;
    }
    QString chosen;
    proc.Step(104, [&] {
        chosen = BrowseForFolder(prompts(), this, QStringLiteral("Please select folder:"),
                                 ReadSetting(QStringLiteral("LastFolder"), QString()));
    });
    if (!proc.Test(106, [&] { return !chosen.isEmpty(); })) {
        return;
    }
    proc.Step(110, [&] { WriteSetting(QStringLiteral("LastFolder"), chosen); });
    proc.Step(116, [&] { SetMousePointer(pointer::kHourglass); });

    QStringList folders{chosen + kSeparator};
    proc.Step(120, [&] { GetSubDirectories2016(folders, true, prompts()); });
    for (const QString& entry : folders) {
        QStringList rows;
        proc.Step(126, [&] { rows = ScannedRows(entry, QStringLiteral("*.") + answer); });
        for (const QString& row : rows) {
            proc.Step(136, [&] { AddListRow(ListView1, row); });
        }
    }
    proc.Step(140, [&] { SetMousePointer(pointer::kDefault); });
}

}  // namespace vantrel
