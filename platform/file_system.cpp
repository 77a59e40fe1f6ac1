#include "platform/file_system.h"

#include <QFile>
#include <filesystem>
#include <system_error>

#include "base/paths.h"
#include "platform/file_attributes.h"
#include "platform/wildcard.h"

namespace vantrel {

namespace {

namespace stdfs = std::filesystem;

stdfs::path ToFsPath(const QString& path) {
#ifdef _WIN32
    return stdfs::path(path.toStdWString());
#else
    return stdfs::path(QFile::encodeName(path).toStdString());
#endif
}

QString NameOf(const stdfs::directory_entry& entry) {
#ifdef _WIN32
    return QString::fromStdWString(entry.path().filename().wstring());
#else
    return QFile::decodeName(QByteArray::fromStdString(entry.path().filename().native()));
#endif
}

QString Describe(const std::error_code& ec) {
    return QString::fromLocal8Bit(ec.message());
}

ListingError ErrorOf(const std::error_code& ec) {
    ListingFailure kind = ListingFailure::Other;
    if (ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted) {
        kind = ListingFailure::PermissionDenied;
    } else if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory) {
        kind = ListingFailure::NotFound;
    }
    return ListingError{kind, Describe(ec)};
}

// Calls visit(entry, isFolder) for each entry; a failure is returned, the entries visited
// before it stay visited.
template <class Visit>
std::optional<ListingError> ForEachEntry(const QString& folder, Visit visit) {
    std::error_code ec;
    stdfs::directory_iterator it(ToFsPath(folder), ec);
    if (ec) {
        return ErrorOf(ec);
    }
    for (const stdfs::directory_iterator end; it != end;) {
        std::error_code typeEc;
        visit(*it, it->is_directory(typeEc));
        it.increment(ec);
        if (ec) {
            return ErrorOf(ec);
        }
    }
    return std::nullopt;
}

FileSystem*& Current() {
    static NativeFileSystem native;
    static FileSystem* current = &native;
    return current;
}

}  // namespace

FolderListing NativeFileSystem::ListSubfolders(const QString& folder) {
    FolderListing out;
    out.error = ForEachEntry(folder, [&](const stdfs::directory_entry& e, bool isFolder) {
        if (isFolder) {
            out.names << NameOf(e);
        }
    });
    return out;
}

FolderListing NativeFileSystem::ListFiles(const QString& folder, const QString& pattern) {
    FolderListing out;
    const auto error = ForEachEntry(folder, [&](const stdfs::directory_entry& e, bool isFolder) {
        if (!isFolder) {
            QString name = NameOf(e);
            if (MatchesWildcard(name, pattern)) {
                out.names << std::move(name);
            }
        }
    });
    if (error) {
        out.names.clear();
        if (error->kind != ListingFailure::NotFound) {
            out.error = error;
        }
    }
    return out;
}

std::optional<FolderInfo> NativeFileSystem::OpenFolder(const QString& folder) {
    // Attribute queries look at the entry's own name, so a trailing separator must go.
    const QString path = WithoutTrailingSeparator(folder);
    const auto attributes = FileAttributes(path);
    if (!attributes || (*attributes & attr::kDirectory) == 0) {
        return std::nullopt;
    }
    const stdfs::path p = ToFsPath(path);
    return FolderInfo{*attributes, p.has_root_directory() && p.relative_path().empty()};
}

bool NativeFileSystem::EntryExists(const QString& path) {
    if (path.isEmpty()) {
        return false;
    }
    std::error_code ec;
    const auto status = stdfs::symlink_status(ToFsPath(path), ec);
    return !ec && status.type() != stdfs::file_type::not_found;
}

std::optional<std::uint32_t> NativeFileSystem::Attributes(const QString& path) {
    return FileAttributes(WithoutTrailingSeparator(path));
}

FileSystem& TheFileSystem() {
    return *Current();
}

FileSystemOverride::FileSystemOverride(FileSystem& fs) : previous_(Current()) {
    Current() = &fs;
}

FileSystemOverride::~FileSystemOverride() {
    Current() = previous_;
}

}  // namespace vantrel
