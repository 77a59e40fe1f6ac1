#include "platform/file_attributes.h"

#ifdef _WIN32
#include <QDateTime>
#include <QFileInfo>
#else
#include <sys/stat.h>

#include "platform/file_names.h"
#endif

namespace vantrel {

#ifdef _WIN32

std::optional<std::uint32_t> FileAttributes(const QString& path) {
    if (path.isEmpty()) {
        return std::nullopt;
    }
    const QFileInfo info(path);
    if (!info.exists()) {
        return std::nullopt;
    }
    std::uint32_t a = 0;
    if (info.isDir()) {
        a |= attr::kDirectory;
    }
    if (info.isSymLink()) {
        a |= attr::kReparsePoint;
    }
    if (info.isHidden() && info.fileName().startsWith(QLatin1Char('.'))) {
        a |= attr::kHidden;
    }
    if (!info.permission(QFileDevice::WriteOwner)) {
        a |= attr::kReadOnly;
    }
    return a;
}

bool HasModificationTime(const QString& path) {
    if (path.isEmpty()) {
        return false;
    }
    const QFileInfo info(path);
    return info.exists() && info.lastModified().isValid();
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
