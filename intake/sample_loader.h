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

}  // namespace vantrel
