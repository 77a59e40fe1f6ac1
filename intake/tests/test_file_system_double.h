#pragma once

#include <QMap>

#include "base/path_style.h"
#include "platform/file_system.h"

namespace vantrel::testing {

// The native file system in a fixed order (sorted names), with refusals, failures and
// attribute values that this machine cannot produce put in by the test. Paths of folders are
// given as the walker holds them (with their trailing separator).
class FileSystemDouble : public NativeFileSystem {
  public:
    QMap<QString, ListingError> refusedListings;
    QMap<QString, std::uint32_t> attributes;  // by path without trailing separator
    QStringList rootFolders;
    QStringList unopenableFolders;
    QStringList failingFileListings;

    FolderListing ListSubfolders(const QString& folder) override {
        FolderListing listing = NativeFileSystem::ListSubfolders(folder);
        listing.names.sort();
        if (refusedListings.contains(folder)) {
            listing.names = listing.names.mid(0, partialCount);
            listing.error = refusedListings[folder];
        }
        return listing;
    }

    FolderListing ListFiles(const QString& folder, const QString& pattern) override {
        if (failingFileListings.contains(folder)) {
            return {{}, ListingError{ListingFailure::Other, QStringLiteral("Device not ready")}};
        }
        FolderListing listing = NativeFileSystem::ListFiles(folder, pattern);
        listing.names.sort();
        return listing;
    }

    std::optional<FolderInfo> OpenFolder(const QString& folder) override {
        if (unopenableFolders.contains(folder)) {
            return std::nullopt;
        }
        auto info = NativeFileSystem::OpenFolder(folder);
        if (info) {
            info->attributes = Attributes(folder).value_or(info->attributes);
            info->isRoot = info->isRoot || rootFolders.contains(folder);
        }
        return info;
    }

    std::optional<std::uint32_t> Attributes(const QString& path) override {
        QString key = path;
        while (key.endsWith(kSeparator)) {
            key.chop(1);
        }
        if (attributes.contains(key)) {
            return attributes[key];
        }
        return NativeFileSystem::Attributes(path);
    }

    // How many names a refused listing delivers before it fails.
    qsizetype partialCount = 0;
};

}  // namespace vantrel::testing
