#include "platform/file_attributes.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/long_path.h"
#else
#include <sys/stat.h>

#include "platform/file_names.h"
#endif

namespace vantrel {

#ifdef _WIN32

namespace {

// The bits the rules compare with (22, 1046, 34) are how a user or the system marked the
// entry. The others tell how it is stored (compressed, not content-indexed, offline, a cloud
// placeholder) and would make a hidden, system folder on such a drive compare unequal.
constexpr DWORD kMarks = attr::kReadOnly | attr::kHidden | attr::kSystem | attr::kDirectory |
                         attr::kArchive | attr::kReparsePoint;

}  // namespace

// The entry itself, not what a link or junction leads to: its marks are what the rules mean.
std::optional<std::uint32_t> FileAttributes(const QString& path) {
    if (path.isEmpty()) {
        return std::nullopt;
    }
    const DWORD a = GetFileAttributesW(LongPathForSystem(path).c_str());
    if (a == INVALID_FILE_ATTRIBUTES) {
        return std::nullopt;
    }
    return std::uint32_t{a & kMarks};
}

bool HasModificationTime(const QString& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    return !path.isEmpty() &&
           GetFileAttributesExW(LongPathForSystem(path).c_str(), GetFileExInfoStandard, &data) !=
               0 &&
           (data.ftLastWriteTime.dwLowDateTime != 0 || data.ftLastWriteTime.dwHighDateTime != 0);
}

#else

// The system calls take the name's exact bytes (file_names.h); Qt's file classes would not.

std::optional<std::uint32_t> FileAttributes(const QString& path) {
    if (path.isEmpty()) {
        return std::nullopt;
    }
    const QByteArray native = EncodeFileName(path);
    struct stat entry {};
    if (::lstat(native.constData(), &entry) != 0) {
        return std::nullopt;
    }
    // A link answers for its target; a link that leads nowhere does not exist.
    struct stat target = entry;
    if (S_ISLNK(entry.st_mode) && ::stat(native.constData(), &target) != 0) {
        return std::nullopt;
    }
    std::uint32_t a = 0;
    if (S_ISDIR(target.st_mode)) {
        a |= attr::kDirectory;
    }
    if (S_ISLNK(entry.st_mode)) {
        a |= attr::kReparsePoint;
    }
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (path.mid(slash + 1).startsWith(QLatin1Char('.'))) {
        a |= attr::kHidden;
    }
    if ((target.st_mode & S_IWUSR) == 0) {
        a |= attr::kReadOnly;
    }
    return a;
}

bool HasModificationTime(const QString& path) {
    struct stat st {};
    return !path.isEmpty() && ::stat(EncodeFileName(path).constData(), &st) == 0;
}

#endif

}  // namespace vantrel
