#include "common/path_style.h"
#include "intake/folder_walk.h"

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
    QStringList names;
    for (const QString& name : fs.ListFiles(dir, pattern)) {
        if (CanOpenFile(dir + name)) {
            names << name;
        }
    }
    return names;
}

bool IsSkippedScanName(const QString& name) {
    return name.startsWith(QLatin1Char('~'));
}

bool IsTakenScanFile(const QString& path, FileSystem& fs) {
    return CanOpenFile(path) && fs.Attributes(path) != kHiddenArchive;
}

}  // namespace vantrel
