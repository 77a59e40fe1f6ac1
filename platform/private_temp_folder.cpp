#include "platform/private_temp_folder.h"

#include <QDir>
#include <QFile>

namespace vantrel {

QString TemporaryFolder() {
    const QString temp = qEnvironmentVariable("TEMP");
    return temp.isEmpty() ? QDir::tempPath() : temp;
}

std::optional<PrivateTempFolder> PrivateTempFolder::Create(QString* error) {
    // The name is unique and made with the owner-only mode in one step, so no other user can
    // have it ready first.
    auto dir =
        std::make_unique<QTemporaryDir>(TemporaryFolder() + QStringLiteral("/vantrel-XXXXXX"));
    if (!dir->isValid()) {
        if (error != nullptr) {
            *error = dir->errorString();
        }
        return std::nullopt;
    }
    return PrivateTempFolder(std::move(dir));
}

bool MakeOwnerOnlyExecutable(const QString& path) {
    return QFile::setPermissions(
        path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

}  // namespace vantrel
