#pragma once

class QTreeWidget;
class QWidget;

namespace vantrel {

class BusyMark;
class Prompts;

// "Add All JXR File(s) In Folder": asks for an extension and a folder, then appends every
// matching file of the folder and all folders below it, the window marked busy meanwhile.
// Failures are reported under the main window's procedure.
void AddAllInFolder(QTreeWidget* list, Prompts& prompts, QWidget* owner, BusyMark& busy);

}  // namespace vantrel
