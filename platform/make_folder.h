#pragma once

#include <QString>
#include <optional>

namespace vantrel {

// Makes the folder and every missing folder above it. Nothing when it exists afterwards;
// otherwise the system's reason for the first folder it could not make ("Read-only file
// system", say).
std::optional<QString> MakeFolderPath(const QString& path);

}  // namespace vantrel
