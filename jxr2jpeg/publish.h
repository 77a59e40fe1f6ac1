// Gives a finished output file its final name without ever replacing what has that name, on
// every file system: native ones, FAT and exFAT (kernel or FUSE), NTFS through FUSE, shares.
#pragma once

#include <string>

namespace vantrel {

enum class Published { Done, Exists, Failed };  // after Failed, errno holds the reason

// Links the unnamed file open as `fd` (see openUnnamed) under `to`.
Published linkUnnamed(int fd, const std::string& to);

// Moves the named file `from` to `to`.
Published moveNoReplace(const std::string& from, const std::string& to);

}  // namespace vantrel
