#pragma once

#include <QStringList>
#include <Qt>

class QMimeData;
class QTreeWidget;

namespace vantrel {

class Prompts;

// Files and folders dropped on the file list.

// True when the drop offers at least one local file or folder.
bool OffersDroppedFiles(const QMimeData* dropped);

// The action a drop is reported to its source as: Copy, or Link when the source offers no
// Copy; never Move, which would let the source delete the originals. IgnoreAction when the
// source offers neither.
Qt::DropAction DropActionFor(Qt::DropActions offered);

// Appends each dropped file as it came, and every JPEG XR file (.jxr, .wdp, .hdp in any letter
// case) of each dropped folder and the folders below it. A path that fails is left out; the rows
// already added stay.
void AddDroppedFiles(QTreeWidget* list, const QMimeData* dropped, Prompts& prompts);

// The same for paths that arrive as text, such as the program's command line.
void AddDroppedPaths(QTreeWidget* list, const QStringList& paths, Prompts& prompts);

}  // namespace vantrel
