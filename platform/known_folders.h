#pragma once

#include <QString>

namespace vantrel {

// The user's folders as the Windows shell knows them (a user may have moved them), as Qt knows
// them elsewhere or when the shell has no answer.

// The user's desktop folder without a trailing separator; empty when the platform has none.
QString DesktopFolder();

// The user's pictures folder and home folder, the same way; neither need exist.
QString PicturesFolder();
QString HomeFolder();

// The user's cache folder (~/.cache here, the local application data folder on Windows),
// without a trailing separator.
QString UserCacheFolder();

// The folder that holds the running program, without a trailing separator (but a root keeps it).
QString ProgramFolder();

}  // namespace vantrel
