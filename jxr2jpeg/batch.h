// A run of many files: each converted by this program run again in the one-file form, in a
// process of its own (sandboxed there; this parent process is not), several at once.
#pragma once

#include <string>
#include <vector>

#include "args.h"
#include "batch_plan.h"
#include "batch_report.h"

namespace vantrel {

// Converts what `args` names, shows progress on a terminal and a summary on stdout, and
// returns the exit status: 0 when nothing failed (skipped files included), the failures'
// status when they all failed alike, 1 when they failed for different reasons; after an
// interrupt, 128 + the signal.
int runBatch(const Args& args);

// One planned file: failed or skipped as planned, skipped when its JPEG exists (unless
// --replace or --keep-both), else converted by `program` run in its one-file form. Reported
// to `report` as started (when converted) and finished.
FileResult runPlannedFile(const Args& args, bool keepDate, const std::string& program,
                          const PlannedFile& file, BatchReport& report);

// The exit status for a run with these failure statuses.
int batchStatus(const std::vector<int>& failures);

}  // namespace vantrel
