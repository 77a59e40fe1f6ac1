#pragma once

#include <QString>

namespace vantrel {

// True when the path opens as an existing regular file (not a folder, device or pipe); the
// handle is closed at once.
bool CanOpenFile(const QString& path);

}  // namespace vantrel
