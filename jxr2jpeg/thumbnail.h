// The thumbnailer: a PNG of at most SIZE x SIZE pixels for file managers.
#pragma once

#include "args.h"

namespace vantrel {

// --thumbnail SIZE -o OUTPUT.png INPUT; returns the exit status.
int runThumbnail(const Args& args);

}  // namespace vantrel
