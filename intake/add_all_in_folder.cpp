#include "intake/add_all_in_folder.h"

#include "base/path_style.h"
#include "common/app_title.h"
#include "common/busy_mark.h"
#include "common/error_report.h"
#include "common/settings_store.h"
#include "common/steps.h"
#include "filelist/file_list.h"
#include "intake/folder_browser.h"
#include "intake/folder_files.h"
#include "intake/folder_walk.h"
#include "platform/prompts.h"

namespace vantrel {

namespace {

const QString kExtensionPrompt = QStringLiteral(
    "Enter file extension to load:\r\r(* for all files, txt for all txt files, doc for all doc "
    "files, etc.)");

}  // namespace

void AddAllInFolder(QTreeWidget* list, Prompts& prompts, QWidget* owner, BusyMark& busy) {
    ReportingProcedure proc(prompts, Form1Location("PushButton4_Click"));

    QString answer;
    proc.Step(100, [&] {
        answer = prompts.InputBox(owner, ApplicationTitle(), kExtensionPrompt,
                                  ReadSetting(Setting::Extension));
        if (!answer.isEmpty()) {
            WriteSetting(Setting::Extension, answer);
        }
    });
    if (!proc.Test(102, [&] { return !answer.isEmpty(); })) {
        return;
    }
    QString chosen;
    proc.Step(104, [&] {
        chosen = BrowseForFolder(prompts, owner, QStringLiteral("Please select folder:"),
                                 ReadSetting(Setting::LastFolder));
    });
    if (!proc.Test(106, [&] { return !chosen.isEmpty(); })) {
        return;
    }
    proc.Step(110, [&] { WriteSetting(Setting::LastFolder, chosen); });
    proc.Step(116, [&] { busy.SetBusy(true); });

    QStringList folders{chosen + kSeparator};
    proc.Step(120, [&] { GetSubDirectories2016(folders, true, prompts); });
    for (const QString& entry : folders) {
        QStringList rows;
        proc.Step(126, [&] { rows = ScannedRows(entry, QStringLiteral("*.") + answer); });
        for (const QString& row : rows) {
            proc.Step(136, [&] { AddListRow(list, row); });
        }
    }
    proc.Step(140, [&] { busy.SetBusy(false); });
}

}  // namespace vantrel
