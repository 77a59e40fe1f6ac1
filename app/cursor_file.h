#pragma once

#include <QCursor>
#include <QString>

namespace vantrel {

// A pointer image from a .cur or .ico file, with the hot spot the file stores (the top-left
// corner for an icon). Raises AppError when the file is not a readable image.
QCursor LoadCursorFile(const QString& path);

}  // namespace vantrel
