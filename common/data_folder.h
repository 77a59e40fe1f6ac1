#pragma once

#include <QString>

#include "platform/file_system.h"

namespace vantrel {

// The folder that holds the program's data (the pointers, the skin, the Samples folder). A
// build tree or a portable copy keeps it beside the program; an installed copy keeps it in
// ../share/vantrel, so any install prefix works. With neither, the program folder: the program
// then runs without its optional files, as it always could.
QString DataFolderFor(const QString& programFolder, FileSystem& fs = TheFileSystem());

}  // namespace vantrel
