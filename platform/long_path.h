#pragma once

#include <QString>

#ifdef _WIN32
#include <string>
#include <string_view>
#endif

namespace vantrel {

// Windows refuses plain paths of MAX_PATH (260) characters or more, and folders to be made
// from 248 (room for an 8.3 name). The extended form "\\?\C:\..." or "\\?\UNC\server\share\..."
// lifts the limit, but the system then takes the text as it stands: no "." or ".." resolved, no
// "/" turned into "\". So only a full path (absolute, "\" only, resolved) is turned into it.

// The form of `fullPath` that a Windows system call accepts at any length: the path itself
// while it is short or already names a namespace ("\\?\", "\\.\"), else its extended form.
QString ExtendedLengthForm(const QString& fullPath);

#ifdef _WIN32
// The text to hand a Windows file system call (a W function) for `path`, relative or absolute,
// with "/" or "\": resolved the way the system would resolve it, and extended when long. Empty
// for a path holding a NUL, which would cut it short at the call and name another file.
std::wstring LongPathForSystem(const QString& path);

// A name or path as the system gave it, every code unit kept: Qt's conversion from wide text
// would drop a leading U+FEFF.
QString FromSystemText(std::wstring_view text);
#endif

}  // namespace vantrel
