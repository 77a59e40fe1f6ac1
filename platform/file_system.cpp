#include "platform/file_system.h"

#include <filesystem>
#include <system_error>

#include "base/paths.h"
#include "platform/file_attributes.h"
#include "platform/file_names.h"
#include "platform/wildcard.h"

#ifdef _WIN32
#include <windows.h>

#include <QDir>
#include <memory>

#include "platform/long_path.h"
#include "platform/unique_handle.h"
#else
#include <sys/stat.h>
#endif

namespace vantrel {

namespace {

namespace stdfs = std::filesystem;

#ifdef _WIN32

// The C runtime below std::filesystem stops at MAX_PATH and follows links where the entry
// itself is meant; the system's own calls do neither.

struct FindCloser {
    void operator()(HANDLE h) const { FindClose(h); }
};
using UniqueFind = std::unique_ptr<void, FindCloser>;

std::error_code LastError() {
    return {static_cast<int>(GetLastError()), std::system_category()};
}

// An existing entry opened for nothing but questions, a folder too, links followed.
UniqueHandle OpenForQuestions(const QString& path) {
    const HANDLE h = CreateFileW(LongPathForSystem(path).c_str(), 0,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    return OwnHandle(h);
}

// The path the system resolves the entry to, links and junctions followed.
std::optional<QString> FinalPathOf(const QString& path) {
    const UniqueHandle h = OpenForQuestions(path);
    if (!h) {
        return std::nullopt;
    }
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetFinalPathNameByHandleW(h.get(), buffer.data(), static_cast<DWORD>(buffer.size()), 0);
        if (length == 0) {
            return std::nullopt;
        }
        if (length < buffer.size()) {
            buffer.resize(length);
            return FromSystemText(buffer);
        }
        buffer.resize(length);  // the size needed, its NUL included
    }
}

#else

stdfs::path ToFsPath(const QString& path) {
    return stdfs::path(EncodeFileName(path).toStdString());
}

QString NameOf(const stdfs::directory_entry& entry) {
    return DecodeFileName(QByteArray::fromStdString(entry.path().filename().native()));
}

#endif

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

// Calls visit(name, isFolder) for each entry but "." and ".."; a failure is returned, the
// entries visited before it stay visited.
template <class Visit>
std::optional<ListingError> ForEachEntry(const QString& folder, Visit visit) {
#ifdef _WIN32
    QString pattern = folder;
    if (!pattern.endsWith(QLatin1Char('\\')) && !pattern.endsWith(QLatin1Char('/'))) {
        pattern += QLatin1Char('\\');
    }
    pattern += QLatin1Char('*');
    WIN32_FIND_DATAW found{};
    const HANDLE first =
        FindFirstFileExW(LongPathForSystem(pattern).c_str(), FindExInfoBasic, &found,
                         FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (first == INVALID_HANDLE_VALUE) {
        // An empty drive root has not even "." to match.
        const std::error_code ec = LastError();
        return ec.value() == ERROR_FILE_NOT_FOUND ? std::nullopt : std::optional(ErrorOf(ec));
    }
    const UniqueFind search(first);
    do {
        const QString name = FromSystemText(found.cFileName);
        if (name != QLatin1String(".") && name != QLatin1String("..")) {
            visit(name, (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
        }
    } while (FindNextFileW(search.get(), &found) != 0);
    if (GetLastError() != ERROR_NO_MORE_FILES) {
        return ErrorOf(LastError());
    }
    return std::nullopt;
#else
    std::error_code ec;
    stdfs::directory_iterator it(ToFsPath(folder), ec);
    if (ec) {
        return ErrorOf(ec);
    }
    for (const stdfs::directory_iterator end; it != end;) {
        std::error_code typeEc;
        visit(NameOf(*it), it->is_directory(typeEc));
        it.increment(ec);
        if (ec) {
            return ErrorOf(ec);
        }
    }
    return std::nullopt;
#endif
}

std::optional<FolderIdentity> IdentityOf(const QString& folder) {
#ifdef _WIN32
    const UniqueHandle h = OpenForQuestions(folder);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!h || GetFileInformationByHandle(h.get(), &info) == 0) {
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

// A drive's root, or on Windows a share's ("\\server\share"); `path` has no trailing separator
// unless it is a drive root.
bool IsRootFolder(const QString& path) {
#ifdef _WIN32
    const QString p = QDir::toNativeSeparators(path);
    if (p.size() == 3 && p[1] == QLatin1Char(':') && p[2] == QLatin1Char('\\')) {
        return true;
    }
    if (!p.startsWith(QLatin1String("\\\\")) || p.startsWith(QLatin1String("\\\\?\\")) ||
        p.startsWith(QLatin1String("\\\\.\\"))) {
        return false;
    }
    const auto parts = QStringView(p).mid(2).split(QLatin1Char('\\'));
    return parts.size() == 2 && !parts[0].isEmpty() && !parts[1].isEmpty();
#else
    const stdfs::path p = ToFsPath(path);
    return p.has_root_directory() && p.relative_path().empty();
#endif
}

#ifdef _WIN32
// True when `ancestor` is `path` or a folder above it; both are final paths.
bool IsSameOrAbove(const QString& ancestor, const QString& path) {
    const QString prefix =
        ancestor.endsWith(QLatin1Char('\\')) ? ancestor : ancestor + QLatin1Char('\\');
    return path.compare(ancestor, Qt::CaseInsensitive) == 0 ||
           path.startsWith(prefix, Qt::CaseInsensitive);
}
#else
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
#endif

FileSystem*& Current() {
    static NativeFileSystem native;
    static FileSystem* current = &native;
    return current;
}

}  // namespace

FolderListing NativeFileSystem::ListSubfolders(const QString& folder) {
    FolderListing out;
    out.error = ForEachEntry(folder, [&](const QString& name, bool isFolder) {
        if (isFolder) {
            out.names << name;
        }
    });
    return out;
}

FolderListing NativeFileSystem::ListFiles(const QString& folder, const QString& pattern) {
    FolderListing out;
    const auto error = ForEachEntry(folder, [&](const QString& name, bool isFolder) {
        if (!isFolder && MatchesWildcard(name, pattern)) {
            out.names << name;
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
    return FolderInfo{*attributes, IsRootFolder(path), IdentityOf(path)};
}

bool NativeFileSystem::EntryExists(const QString& path) {
    if (path.isEmpty()) {
        return false;
    }
#ifdef _WIN32
    // The entry itself, a link that leads nowhere too; one in use by the system (a page file)
    // is there all the same.
    return GetFileAttributesW(LongPathForSystem(path).c_str()) != INVALID_FILE_ATTRIBUTES ||
           GetLastError() == ERROR_SHARING_VIOLATION;
#else
    std::error_code ec;
    const auto status = stdfs::symlink_status(ToFsPath(path), ec);
    return !ec && status.type() != stdfs::file_type::not_found;
#endif
}

bool NativeFileSystem::LeadsBackUp(const QString& path) {
#ifdef _WIN32
    // A real folder is never above itself; only links and junctions need resolving.
    const QString link = QDir::toNativeSeparators(WithoutTrailingSeparator(path));
    const auto attributes = FileAttributes(link);
    if (!attributes || (*attributes & attr::kReparsePoint) == 0) {
        return false;
    }
    const auto target = FinalPathOf(link);
    const auto holder = FinalPathOf(FolderOf(link));
    return target && holder && IsSameOrAbove(*target, *holder);
#else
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
#endif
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
