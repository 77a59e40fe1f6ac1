#pragma once

#include <QString>

class QTreeWidget;

namespace vantrel {

// The file list: one row per source file, whose text is the file's full path. Rows keep the
// order in which they were added or moved, and the same path may stand in several rows.

// Appends a row with the text, unchanged.
void AddListRow(QTreeWidget* list, const QString& text);

// True when some row's text equals the path exactly; every row is compared.
bool IsPathListed(const QTreeWidget* list, const QString& path);

// Removes the selected row, if any; nothing while the window is busy.
void RemoveSelectedRow(QTreeWidget* list, bool busy);

}  // namespace vantrel
