#pragma once

#include <QByteArray>
#include <QString>

namespace vantrel {

// True when the file system can tell the path's modification time; never raises.
bool FileExists(const QString& path);

// True only for an existing folder; a trailing separator is accepted; never raises.
bool FolderExists(const QString& path);

// Writes the bytes at the start of the file, creating it when missing, without truncating it.
// Raises AppError on any failure.
void WriteBytesToFile(const QByteArray& bytes, const QString& path);

// Deletes the file; every failure is ignored.
void RemoveFile(const QString& path);

}  // namespace vantrel
