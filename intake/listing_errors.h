#pragma once

#include <QString>
#include <QStringList>

#include "platform/file_system.h"

namespace vantrel {

// The one place where the file system's results become the errors that the intake
// procedures report.

// The folder's information; raises AppError ("Path not found") when it cannot be opened.
FolderInfo OpenFolderOrRaise(FileSystem& fs, const QString& folder);

// The matching file names; raises AppError with the system's description when the listing
// fails for another reason than a missing folder.
QStringList ListFilesOrRaise(FileSystem& fs, const QString& folder, const QString& pattern);

}  // namespace vantrel
