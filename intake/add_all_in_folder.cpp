#include "intake/add_all_in_folder.h"

#include "base/path_style.h"
#include "base/visible_text.h"
#include "common/app_title.h"
#include "common/busy_mark.h"
#include "common/error_report.h"
#include "common/settings_store.h"
#include "common/steps.h"
#include "filelist/file_list.h"
#include "intake/folder_browser.h"
#include "intake/folder_files.h"
#include "intake/folder_walk.h"
#include "platform/file_system.h"
#include "platform/prompts.h"

namespace vantrel {

namespace {

const QString kExtensionPrompt = QStringLiteral(
    "Enter file extensions to load, separated by spaces:\r\r(* for all files, txt for all txt "
    "files, doc for all doc files, etc.)");

// The answer proposed: the one stored, where the single extension of old stands for all three.
QString ProposedExtensions() {
    const QString stored = ReadSetting(Setting::Extension);
    return stored == QLatin1String("jxr") ? QStringLiteral("jxr wdp hdp") : stored;
}

// "jxr, wdp or hdp" from the patterns.
QString ExtensionsText(const QStringList& patterns) {
    QStringList names;
    for (const QString& p : patterns) {
        names << (p == QLatin1String("*.*") ? QStringLiteral("*") : p.mid(2));
    }
    const QString last = names.takeLast();
    return names.isEmpty() ? last
                           : names.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

// Why nothing was added: the folder cannot be read, or nothing in it matches.
QString NothingFoundText(const QString& folder, const QStringList& patterns) {
    const FolderListing listing =
        TheFileSystem().ListFiles(folder + kSeparator, QStringLiteral("*.*"));
    if (listing.error) {
        return QStringLiteral("No files added: the folder %1 cannot be read (%2).")
            .arg(VisibleText(folder), listing.error->description);
    }
    return QStringLiteral(
               "No files added: no file with the extension %1 is in %2 or the folders "
               "below it.")
        .arg(VisibleText(ExtensionsText(patterns)), VisibleText(folder));
}

}  // namespace

void AddAllInFolder(QTreeWidget* list, Prompts& prompts, QWidget* owner, BusyMark& busy) {
    ReportingProcedure proc(prompts, Form1Location("PushButton4_Click"));

    QString answer;
    proc.Step(100, [&] {
        answer =
            prompts.InputBox(owner, ApplicationTitle(), kExtensionPrompt, ProposedExtensions());
        if (!answer.isEmpty()) {
            WriteSetting(Setting::Extension, answer);
        }
    });
    const QStringList patterns = ExtensionPatterns(answer);
    if (!proc.Test(102, [&] { return !patterns.isEmpty(); })) {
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
    int added = 0;
    for (const QString& entry : folders) {
        QStringList rows;
        proc.Step(126, [&] { rows = ScannedRows(entry, patterns); });
        for (const QString& row : rows) {
            proc.Step(136, [&] {
                AddListRow(list, row);
                ++added;
            });
        }
    }
    proc.Step(140, [&] { busy.SetBusy(false); });
    if (added == 0) {
        proc.Step(142, [&] {
            prompts.Message(owner, ApplicationTitle(), NothingFoundText(chosen, patterns),
                            MessageIcon::None, MessageButtons::Ok);
        });
    }
}

}  // namespace vantrel
