// A run of many files: each converted by this program run again in the one-file form, in a
// process of its own (sandboxed there; this parent process is not), several at once.
#pragma once

#include "args.h"

namespace vantrel {

// Converts what `args` names, shows progress on a terminal and a summary on stdout, and
// returns the exit status: 0 when nothing failed (skipped files included), the failures'
// status when they all failed alike, 1 when they failed for different reasons; after an
// interrupt, 128 + the signal.
int runBatch(const Args& args);

// The exit status for a run with these failure statuses.
int batchStatus(const std::vector<int>& failures);

}  // namespace vantrel
