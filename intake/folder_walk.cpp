#include "intake/folder_walk.h"

#include <optional>

#include "base/path_style.h"
#include "common/file_helpers.h"
#include "common/steps.h"
#include "intake/ansi_code.h"
#include "intake/listing_errors.h"
#include "platform/yield.h"

namespace vantrel {

namespace {

// The system's path limit; longer folders are neither walked nor kept, which also ends the
// walk where links form a loop.
constexpr qsizetype kMaxPath = 260;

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

}  // namespace

bool HasOddChars(const QString& name) {
    for (const QChar c : name) {
        const int code = AnsiCodeOf(c);
        if (code < 32 || code == 63 || (code >= 127 && code <= 159)) {
            return true;
        }
    }
    return false;
}

void GetSubDirectories2016(QStringList& folders, bool recurse, Prompts& prompts, FileSystem& fs) {
    ReportingProcedure proc(prompts, QString::fromLatin1(kWalkerLocation));
    const auto yield = [] { YieldToMessageLoop(); };
    QStringList sub;

    qsizetype next = 0;
    while (next < folders.size()) {
        const QString f = folders[next++];
        if (!proc.Test(108, [&] { return FolderExists(f); }) ||
            !proc.Test(110, [&] { return f.size() < kMaxPath; })) {
            continue;
        }
        std::optional<FolderInfo> info;
        if (!proc.Step(112, [&] { info = OpenFolderOrRaise(fs, f); })) {
            continue;  // reported; there is nothing to walk
        }
        proc.Step(114, yield);
        if (!proc.Test(116, [&] { return IsWalkable(*info); })) {
            continue;
        }
        const FolderListing listing = fs.ListSubfolders(f);
        for (const QString& n : listing.names) {
            proc.Step(120, yield);
            if (n.size() >= kMaxPath || HasOddChars(n) || n.contains(QLatin1Char('?')) ||
                n == QLatin1String(".") || n == QLatin1String("..")) {
                continue;
            }
            proc.Step(134, [&] { sub << f + n + kSeparator; });
        }
        if (listing.error) {
            DropRefusedFolder(folders, next, f, *listing.error);
        }
    }

    if (recurse && !sub.isEmpty()) {
        proc.Step(150, [&] { GetSubDirectories2016(sub, true, prompts, fs); });
    }

    for (qsizetype i = 0; i < sub.size(); ++i) {
        const QString g = sub[i];
        if (!proc.Test(154, [&] { return FolderExists(g) && g.size() < kMaxPath; })) {
            continue;
        }
        proc.Step(156, yield);
        if (proc.Test(158, [&] { return IsWalkable(OpenFolderOrRaise(fs, g)); })) {
            proc.Step(160, [&] { folders << g; });
        }
    }
}

}  // namespace vantrel
