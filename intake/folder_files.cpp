#include "intake/folder_files.h"

#include "base/path_style.h"
#include "base/paths.h"
#include "intake/listing_errors.h"
#include "intake/name_order.h"
#include "platform/can_open_file.h"

namespace vantrel {

namespace {

// Hidden + archive and no other bit.
constexpr std::uint32_t kHiddenArchive = 34;

}  // namespace

QStringList ListFolderFiles(const QString& folder, const QString& pattern, FileSystem& fs) {
    QString dir = folder;
    if (!dir.endsWith(kSeparator)) {
        dir += kSeparator;
    }
    QStringList found = ListFilesOrRaise(fs, dir, pattern);
    SortNames(found);
    QStringList names;
    for (const QString& name : found) {
        if (CanOpenFile(dir + name)) {
            names << name;
        }
    }
    return names;
}

QStringList ScannedRows(const QString& folderEntry, const QString& pattern, FileSystem& fs) {
    const QString folder = folderEntry.chopped(1);
    QStringList rows;
    for (const QString& name : ListFolderFiles(folder, pattern, fs)) {
        if (name.startsWith(QLatin1Char('~'))) {
            continue;
        }
        const QString path = folder + kSeparator + name;
        // The attributes are read only for a file that opens.
        if (CanOpenFile(path) && fs.Attributes(path) != kHiddenArchive) {
            rows << NormalizePath(path);
        }
    }
    return rows;
}

}  // namespace vantrel
