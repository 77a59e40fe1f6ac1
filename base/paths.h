#pragma once

#include <QString>

#include "base/path_style.h"

namespace vantrel {

// Text-only path helpers: none touches the file system and all accept empty text.

// Everything after the last separator; the whole text without one; empty after a trailing one.
QString FileNameOf(const QString& path, PathStyle style = kNativePathStyle);

// Everything up to and including the last separator; empty without one.
QString FolderOf(const QString& path, PathStyle style = kNativePathStyle);

// The name before its last dot, unless that dot is the first character. Meant for a bare
// file name: it does not look for separators.
QString StripExtension(const QString& fileName);

// Collapses each doubled separator to one, in one left-to-right pass. A leading run of
// separators becomes exactly two in the Windows style (network paths stay intact) and one in
// the POSIX style (the root).
QString NormalizePath(const QString& path, PathStyle style = kNativePathStyle);

// The path without its trailing separators, unless it is a root ("/", "C:\\"), which keeps one.
QString WithoutTrailingSeparator(const QString& path, PathStyle style = kNativePathStyle);

// folder + separator + name, normalised: the one way paths are joined.
QString JoinPath(const QString& folder, const QString& name, PathStyle style = kNativePathStyle);

}  // namespace vantrel
