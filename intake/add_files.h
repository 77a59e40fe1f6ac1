#pragma once

class QTreeWidget;
class QWidget;

namespace vantrel {

class Prompts;

// "Add JXR File(s)": the files chosen in the multi-select dialog are appended to the list.
// A choice too large for the dialog's buffer is told and adds nothing. Failures are reported
// under the main window's procedure.
void AddChosenFiles(QTreeWidget* list, Prompts& prompts, QWidget* owner);

}  // namespace vantrel
