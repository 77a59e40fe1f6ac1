// Gives a finished output file its final name without ever replacing what has that name, on
// every file system: native ones, FAT and exFAT (kernel or FUSE), NTFS through FUSE, shares;
// or, when asked, in place of what has that name, in one step.
#pragma once

#include <string>

namespace vantrel {

enum class Published { Done, Exists, Failed };  // after Failed, errno holds the reason

// Links the unnamed file open as `fd` (see openUnnamed) under `to`.
Published linkUnnamed(int fd, const std::string& to);

// Moves the named file `from` to `to`.
Published moveNoReplace(const std::string& from, const std::string& to);

// Gives the unnamed file open as `fd` the name `to` in `folder`, replacing what has that name:
// it is linked under a temporary name there first, then renamed over it.
Published linkUnnamedReplacing(int fd, const std::string& folder, const std::string& to);

}  // namespace vantrel
