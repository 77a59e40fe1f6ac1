#include "common/file_helpers.h"

#include <QFile>

#include "base/app_error.h"
#include "platform/file_attributes.h"

namespace vantrel {

bool FileExists(const QString& path) {
    return HasModificationTime(path);
}

bool FolderExists(const QString& path) {
    const auto a = FileAttributes(path);
    return a && (*a & attr::kDirectory) != 0;
}

void WriteBytesToFile(const QByteArray& bytes, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) {
        throw AppError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()),
                       errnum::kPathNotFound);
    }
    // A full disk first takes part of a large write without an error; only the write of the
    // rest names the cause ("No space left on device").
    for (qint64 done = 0; done < bytes.size();) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0) {
            throw AppError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
        }
        done += written;
    }
    if (!file.flush()) {
        throw AppError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    }
}

void RemoveFile(const QString& path) {
    QFile::remove(path);
}

}  // namespace vantrel
