#include "platform/known_folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace vantrel {

QString DesktopFolder() {
    return QDir::toNativeSeparators(
        QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
}

QString PicturesFolder() {
    return QDir::toNativeSeparators(
        QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
}

QString HomeFolder() {
    return QDir::toNativeSeparators(QDir::homePath());
}

QString UserCacheFolder() {
    return QDir::toNativeSeparators(
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation));
}

QString ProgramFolder() {
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
}

}  // namespace vantrel
