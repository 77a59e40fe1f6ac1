#include "filelist/row_carry.h"

#include <QItemSelectionModel>
#include <QTreeWidget>

#include "filelist/row_exchange.h"

namespace vantrel {

void BeginCarry(RowCarry& carry) {
    carry.DragActive = true;
}

void TakeSelectedRow(QTreeWidget* list, RowCarry& carry) {
    list->setDragEnabled(false);
    const QModelIndexList selected = list->selectionModel()->selectedRows();
    carry.DragRow =
        selected.isEmpty() ? QPersistentModelIndex() : QPersistentModelIndex(selected.front());
}

void CarryTo(QTreeWidget* list, RowCarry& carry, QPoint pos) {
    if (!carry.DragActive) {
        return;
    }
    carry.HoverRow = QPersistentModelIndex(list->indexAt(pos).siblingAtColumn(0));
    if (carry.HoverRow.isValid() && carry.DragRow.isValid() &&
        carry.HoverRow.data().toString() != carry.DragRow.data().toString()) {
        ExchangeCarriedRow(list, carry.DragRow, carry.HoverRow);
    }
    carry.HoverRow = QPersistentModelIndex();
}

void EndCarry(RowCarry& carry) {
    carry.DragActive = false;
}

}  // namespace vantrel
