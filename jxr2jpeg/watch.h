// vantrel-convert --watch FOLDER: converts each JPEG XR file that comes into FOLDER (and below
// it with -r) once it is whole, by the machinery of a run of many files, until stopped.
#pragma once

#include "args.h"

namespace vantrel {

// Runs until SIGINT or SIGTERM (Ctrl+C on Windows): then no file starts, the files being
// converted finish and the summary is written. Returns the exit status of a run of many files
// that nothing interrupted (0 when no file failed).
int runWatch(const Args& args);

}  // namespace vantrel
