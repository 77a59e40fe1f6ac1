#include "platform/file_system.h"

#include <filesystem>
#include <system_error>

#include "base/paths.h"
#include "platform/file_attributes.h"
#include "platform/file_names.h"
#include "platform/wildcard.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace vantrel {

namespace {

namespace stdfs = std::filesystem;

stdfs::path ToFsPath(const QString& path) {
#ifdef _WIN32
    return stdfs::path(path.toStdWString());
#else
    return stdfs::path(EncodeFileName(path).toStdString());
#endif
}

QString NameOf(const stdfs::directory_entry& entry) {
#ifdef _WIN32
    return QString::fromStdWString(entry.path().filename().wstring());
#else
    return DecodeFileName(QByteArray::fromStdString(entry.path().filename().native()));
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

std::optional<FolderIdentity> IdentityOf(const QString& folder) {
#ifdef _WIN32
    const HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(folder.utf16()), 0,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(h, &info) != 0;
    CloseHandle(h);
    if (!known) {
        return std::nullopt;
    }
    return FolderIdentity{info.dwVolumeSerialNumber,
                          (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
#else
    struct stat st {};
    if (::stat(EncodeFileName(folder).constData(), &st) != 0) {
        return std::nullopt;
    }
    return FolderIdentity{static_cast<std::uint64_t>(st.st_dev),
                          static_cast<std::uint64_t>(st.st_ino)};
#endif
}

// True when `ancestor` is `path` or a folder above it; both are canonical.
bool IsSameOrAbove(const stdfs::path& ancestor, const stdfs::path& path) {
    auto p = path.begin();
    for (auto a = ancestor.begin(); a != ancestor.end(); ++a, ++p) {
        if (p == path.end() || *a != *p) {
            return false;
        }
    }
    return true;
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
    return FolderInfo{*attributes, p.has_root_directory() && p.relative_path().empty(),
                      IdentityOf(path)};
}

bool NativeFileSystem::EntryExists(const QString& path) {
    if (path.isEmpty()) {
        return false;
    }
    std::error_code ec;
    const auto status = stdfs::symlink_status(ToFsPath(path), ec);
    return !ec && status.type() != stdfs::file_type::not_found;
}

bool NativeFileSystem::LeadsBackUp(const QString& path) {
    const stdfs::path link = ToFsPath(WithoutTrailingSeparator(path));
    std::error_code ec;
    // A real folder is never above itself; only links and junctions need resolving.
    if (stdfs::symlink_status(link, ec).type() == stdfs::file_type::directory || ec) {
        return false;
    }
    const stdfs::path target = stdfs::canonical(link, ec);
    if (ec) {
        return false;
    }
    const stdfs::path holder = stdfs::canonical(link.parent_path(), ec);
    return !ec && IsSameOrAbove(target, holder);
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
