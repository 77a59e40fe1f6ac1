#pragma once

#include <QString>
#include <QStringList>

namespace vantrel {

// The folder of sample files beside the program.
QString SampleFolderOf(const QString& programFolder);

// The sample paths of the names, joined by "|" without one at either end.
QString SampleRecordText(const QString& programFolder, const QStringList& names);

// Records the files of the Samples folder beside the program, scrambled, under "Snapshot".
// Raises AppError when the folder cannot be searched or the setting cannot be written.
void RecordSampleFiles(const QString& programFolder);

// The sample paths of the stored record, in their order; an absent record names no file.
QStringList RecordedSamplePaths();

}  // namespace vantrel
