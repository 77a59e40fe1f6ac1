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

// The same for names that match any of the patterns.
QStringList ListFolderFiles(const QString& folder, const QStringList& patterns,
                            FileSystem& fs = TheFileSystem());

// What a folder scan adds from one entry of the folder list (a folder with its trailing
// separator): the files that match one of the patterns, joined to the folder and normalised,
// less names beginning with "~" and files that do not open or are exactly hidden + archive. A
// failure of the search raises AppError.
QStringList ScannedRows(const QString& folderEntry, const QStringList& patterns,
                        FileSystem& fs = TheFileSystem());

// The JPEG XR extensions, and the patterns that take them in any letter case.
inline constexpr const char* kJpegXrExtensions[] = {"jxr", "wdp", "hdp"};
QStringList JpegXrPatterns();

// The patterns of an Add All answer: extensions separated by blanks, commas or semicolons,
// each with or without a leading "*." or "."; "*" takes every file.
QStringList ExtensionPatterns(const QString& answer);

}  // namespace vantrel
