// Which files a run of many converts and where each JPEG goes: folders walked with -r, each
// source once, and numbered names where sources of the run would share a JPEG.
#pragma once

#include <string>
#include <vector>

#include "args.h"

namespace vantrel {

struct PlannedFile {
    std::string input;
    std::string output;
    bool numbered = false;  // another source of the run had its JPEG's name first
    std::string skipped;    // why it is not converted at all (empty: it is)
    std::string failed;     // why it cannot be (a folder without -r, an unreadable folder)
};

// In the order given, each folder's files by name. Looks at the file system but changes
// nothing.
std::vector<PlannedFile> planFiles(const Args& args);

// True when the name ends in .jxr, .wdp or .hdp, in any case.
bool hasJxrExtension(const std::string& name);

}  // namespace vantrel
