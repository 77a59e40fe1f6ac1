// The interrupt and termination requests that end a run of many files: caught, so that the
// files being converted finish and the summary is written.
#pragma once

namespace vantrel {

// From now on SIGINT, SIGTERM (and SIGHUP where it exists) only set stopSignal().
void catchStopSignals();

// The signal that asked this process to stop; 0 while none has.
int stopSignal();

}  // namespace vantrel
