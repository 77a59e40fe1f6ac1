#pragma once

#include <QString>
#include <QStringList>

#include "platform/file_system.h"

namespace vantrel {

class Prompts;

// The location text of the walker's error report.
inline constexpr char kWalkerLocation[] =
    "in DorrinTitle2021/08/31.AddFolder.GetSubDirectories2016 ";

// Extends the folder list (each entry ending in a separator) in place with every walkable
// folder below its entries, whatever characters its name holds and however long its path:
// breadth-first by depth, grouped by parent, in name order within a parent. Each real folder
// is walked and kept once, under the first path that reaches it, and a link back to its own
// folder or an ancestor is not followed, so the walk always ends; links elsewhere are
// followed. Folders whose listing is refused (permission denied, not found) are removed
// without a message; other failures are reported and the walk goes on. Yields to the message
// loop once per folder, per subfolder entry and per folder copied back.
void GetSubDirectories2016(QStringList& folders, bool recurse, Prompts& prompts,
                           FileSystem& fs = TheFileSystem());

}  // namespace vantrel
