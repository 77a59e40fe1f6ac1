#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace vantrel {

// File attribute bits with their Windows meanings, so rules written against those values hold
// on every platform.
namespace attr {
inline constexpr std::uint32_t kReadOnly = 1;
inline constexpr std::uint32_t kHidden = 2;
inline constexpr std::uint32_t kSystem = 4;
inline constexpr std::uint32_t kDirectory = 16;
inline constexpr std::uint32_t kArchive = 32;
inline constexpr std::uint32_t kReparsePoint = 1024;
}  // namespace attr

// The attributes of a path, or nothing when they cannot be read. On Windows they are the
// entry's own bits of those above (a link is not followed); the others are left out. On POSIX a
// name starting with "." is hidden, a file the owner cannot write is read-only, a symbolic link
// is a reparse point; there is no system or archive bit.
std::optional<std::uint32_t> FileAttributes(const QString& path);

// True when the file system can tell the last modification time of the path.
bool HasModificationTime(const QString& path);

}  // namespace vantrel
