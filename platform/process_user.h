#pragma once

// Windows only: which user a process runs as.

#include <QString>

namespace vantrel {

// This process's user as a SID in text ("S-1-5-21-..."); empty when its token does not tell.
QString CurrentUserSid();

// True when the process `processId` runs as this process's user; false when that cannot be
// told (the process is gone, or another user's and closed to us).
bool RunsAsCurrentUser(unsigned long processId);

}  // namespace vantrel
