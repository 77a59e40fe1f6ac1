#include "platform/file_attributes.h"

#include <QFileInfo>

namespace vantrel {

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

}  // namespace vantrel
