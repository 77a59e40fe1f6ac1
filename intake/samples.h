#pragma once

#include <QString>

namespace vantrel {

// Records the files of the Samples folder beside the program, scrambled, under "Snapshot".
void RecordSampleFiles(const QString& programFolder);

}  // namespace vantrel
