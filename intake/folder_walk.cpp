#include "intake/folder_walk.h"

#include <optional>
#include <set>

#include "base/path_style.h"
#include "common/file_helpers.h"
#include "common/steps.h"
#include "intake/listing_errors.h"
#include "intake/name_order.h"
#include "platform/yield.h"

namespace vantrel {

namespace {

constexpr std::uint32_t kHiddenSystemFolder = 22;
constexpr std::uint32_t kHiddenSystemLinkFolder = 1046;

bool IsWalkable(const FolderInfo& info) {
    return info.isRoot ||
           (info.attributes != kHiddenSystemFolder && info.attributes != kHiddenSystemLinkFolder);
}

// Only permission denied and not found take the folder out of the list.
void DropRefusedFolder(QStringList& folders, qsizetype& next, const QString& folder,
                       const ListingError& error) {
    if (error.kind == ListingFailure::Other) {
        return;
    }
    const qsizetype at = folders.indexOf(folder);
    if (at >= 0) {
        folders.removeAt(at);
        if (at < next) {
            --next;
        }
    }
}

// The real folders one walk has entered. Links can reach a folder by many paths and form
// loops; entering each real folder once makes every walk end.
using Entered = std::set<FolderIdentity>;

// True the first time the walk meets this real folder.
bool EnterOnce(Entered& entered, const FolderInfo& info) {
    return !info.identity || entered.insert(*info.identity).second;
}

void WalkLevel(QStringList& folders, bool recurse, Prompts& prompts, FileSystem& fs,
               Entered& entered);

}  // namespace

void GetSubDirectories2016(QStringList& folders, bool recurse, Prompts& prompts, FileSystem& fs) {
    Entered entered;
    WalkLevel(folders, recurse, prompts, fs, entered);
}

namespace {

void WalkLevel(QStringList& folders, bool recurse, Prompts& prompts, FileSystem& fs,
               Entered& entered) {
    ReportingProcedure proc(prompts, QString::fromLatin1(kWalkerLocation));
    const auto yield = [] { YieldToMessageLoop(); };
    QStringList sub;

    qsizetype next = 0;
    while (next < folders.size()) {
        const QString f = folders[next++];
        if (!proc.Test(108, [&] { return FolderExists(f); })) {
            continue;
        }
        std::optional<FolderInfo> info;
        if (!proc.Step(112, [&] { info = OpenFolderOrRaise(fs, f); })) {
            continue;  // reported; there is nothing to walk
        }
        proc.Step(114, yield);
        if (!EnterOnce(entered, *info)) {
            folders.removeAt(--next);  // reached before by another path: neither walked nor kept
            continue;
        }
        if (!proc.Test(116, [&] { return IsWalkable(*info); })) {
            continue;
        }
        FolderListing listing = fs.ListSubfolders(f);
        SortNames(listing.names);
        for (const QString& n : listing.names) {
            proc.Step(120, yield);
            // Any name and any length: the system says what can be opened, and entering each
            // real folder once ends the walk.
            if (n == QLatin1String(".") || n == QLatin1String("..") || fs.LeadsBackUp(f + n)) {
                continue;
            }
            proc.Step(134, [&] { sub << f + n + kSeparator; });
        }
        if (listing.error) {
            DropRefusedFolder(folders, next, f, *listing.error);
        }
    }

    if (recurse && !sub.isEmpty()) {
        proc.Step(150, [&] { WalkLevel(sub, true, prompts, fs, entered); });
    }

    for (qsizetype i = 0; i < sub.size(); ++i) {
        const QString g = sub[i];
        if (!proc.Test(154, [&] { return FolderExists(g); })) {
            continue;
        }
        proc.Step(156, yield);
        if (proc.Test(158, [&] { return IsWalkable(OpenFolderOrRaise(fs, g)); })) {
            proc.Step(160, [&] { folders << g; });
        }
    }
}

}  // namespace

}  // namespace vantrel
