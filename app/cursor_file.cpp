#include "app/cursor_file.h"

#include <QFile>
#include <QImageReader>
#include <QPixmap>
#include <QtEndian>

#include "base/app_error.h"

namespace vantrel {

namespace {

// The icon directory: reserved, type (1 icon, 2 cursor), count; then 16-byte entries whose
// fields 4 and 6 are the hot spot in a cursor file.
QPoint HotSpotOf(const QByteArray& bytes) {
    if (bytes.size() < 22) {
        return {};
    }
    const auto* d = reinterpret_cast<const uchar*>(bytes.constData());
    if (qFromLittleEndian<quint16>(d + 2) != 2) {
        return {};
    }
    return {qFromLittleEndian<quint16>(d + 10), qFromLittleEndian<quint16>(d + 12)};
}

}  // namespace

QCursor LoadCursorFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw AppError(QStringLiteral("File not found: %1").arg(path), errnum::kFileNotFound);
    }
    const QByteArray bytes = file.readAll();
    QPixmap image;
    // Qt reads .cur through its icon reader; name the format since the suffix may not say it.
    if (!image.loadFromData(bytes, "ICO") && !image.loadFromData(bytes)) {
        throw AppError(QStringLiteral("Invalid picture: %1").arg(path), 481);
    }
    const QPoint hot = HotSpotOf(bytes);
    return QCursor(image, hot.x(), hot.y());
}

}  // namespace vantrel
