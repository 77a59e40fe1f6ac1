#pragma once

#include <QString>
#include <QStringList>

#include "platform/file_system.h"

namespace vantrel {

// The names of the files in the folder (with or without a trailing separator) that match the
// pattern and can be opened, in name order (name_order.h). A failure of the search
// raises AppError.
QStringList ListFolderFiles(const QString& folder, const QString& pattern,
                            FileSystem& fs = TheFileSystem());

// What a folder scan adds from one entry of the folder list (a folder with its trailing
// separator): the files that match the pattern, joined to the folder and normalised, less
// names beginning with "~" and files that do not open or are exactly hidden + archive. A
// failure of the search raises AppError.
QStringList ScannedRows(const QString& folderEntry, const QString& pattern,
                        FileSystem& fs = TheFileSystem());

}  // namespace vantrel
