#pragma once

class QTreeWidget;

namespace vantrel {

class Prompts;

// "Clear List": empties the list unless the window is busy; its failure is reported under the
// main window's procedure.
void ClearList(QTreeWidget* list, bool busy, Prompts& prompts);

}  // namespace vantrel
