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

// A JPEG XR file found below a folder given.
struct FoundFile {
    std::string input;
    std::string relativeFolder;  // below the folder given, with a trailing separator
    std::string failed;          // the folder cannot be read
};

// The JPEG XR files in `folder` (and below it when `recursive`), each folder's entries by name;
// symbolic links to folders are not followed, so a loop cannot hold the walk.
void findJxrFiles(const std::string& folder, const std::string& relative, bool recursive,
                  std::vector<FoundFile>& into);

// `rest` inside `folder`, with one separator between them.
std::string joinedPath(const std::string& folder, const std::string& rest);

// Where the JPEG of `input`, found at `relativeFolder` below a folder given, goes: inside -o
// with the tree kept, else beside its source. Not numbered.
std::string jpegOutput(const Args& args, const std::string& input,
                       const std::string& relativeFolder);

}  // namespace vantrel
