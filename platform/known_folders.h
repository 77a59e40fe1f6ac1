#pragma once

#include <QString>

namespace vantrel {

// The user's desktop folder without a trailing separator; empty when the platform has none.
QString DesktopFolder();

// The user's pictures folder and home folder, the same way; neither need exist.
QString PicturesFolder();
QString HomeFolder();

// The user's cache folder (~/.cache here), without a trailing separator.
QString UserCacheFolder();

// The folder that holds the running program, without a trailing separator (but a root keeps it).
QString ProgramFolder();

}  // namespace vantrel
