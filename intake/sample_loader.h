#pragma once

#include <QString>

class QTreeWidget;
class QWidget;

namespace vantrel {

class Prompts;

// Adds each recorded sample that still exists and is not listed yet, then offers to open the
// Samples folder. Failures pass to the caller.
void LoadSampleFiles(QTreeWidget* list, Prompts& prompts, QWidget* owner,
                     const QString& programFolder);

// "Load Sample/Example Files": the same, its failure reported under the main window's
// procedure.
void AddSampleFiles(QTreeWidget* list, Prompts& prompts, QWidget* owner,
                    const QString& programFolder);

}  // namespace vantrel
