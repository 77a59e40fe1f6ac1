#include "intake/listing_errors.h"

#include "base/app_error.h"

namespace vantrel {

FolderInfo OpenFolderOrRaise(FileSystem& fs, const QString& folder) {
    const auto info = fs.OpenFolder(folder);
    if (!info) {
        throw AppError(QStringLiteral("Path not found"), errnum::kPathNotFound);
    }
    return *info;
}

QStringList ListFilesOrRaise(FileSystem& fs, const QString& folder, const QString& pattern) {
    FolderListing listing = fs.ListFiles(folder, pattern);
    if (listing.error) {
        throw AppError(listing.error->description);
    }
    return listing.names;
}

}  // namespace vantrel
