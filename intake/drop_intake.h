#pragma once

#include <QStringList>

class QMimeData;
class QTreeWidget;

namespace vantrel {

class Prompts;

// Files and folders dropped on the file list.

// True when the drop offers at least one local file or folder.
bool OffersDroppedFiles(const QMimeData* dropped);

// Appends each dropped file as it came, and every file of each dropped folder and the folders
// below it. A path that fails is left out; the rows already added stay.
void AddDroppedFiles(QTreeWidget* list, const QMimeData* dropped, Prompts& prompts);

// The same for paths that arrive as text, such as the program's command line.
void AddDroppedPaths(QTreeWidget* list, const QStringList& paths, Prompts& prompts);

}  // namespace vantrel
