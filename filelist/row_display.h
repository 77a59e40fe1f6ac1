#pragma once

class QModelIndex;
class QString;
class QTreeWidget;

namespace vantrel {

// Makes the list draw each row's path readably: a byte of a file name that is not UTF-8 shows
// as "\xHH" instead of as nothing. The row's text, which the run converts, stays exact. Each
// row's tooltip is RowToolTip.
void ShowRowTextsVisibly(QTreeWidget* list);

// The row's whole path, shown readably, followed by the run's mark on it if any; rich text
// that shows both as they are.
QString RowToolTip(const QModelIndex& row);

}  // namespace vantrel
