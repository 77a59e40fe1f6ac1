#include "filelist/row_exchange.h"

#include <QTreeWidget>

#include "platform/pointer_position.h"

namespace vantrel {

void ExchangeCarriedRow(QTreeWidget* list, QPersistentModelIndex& dragRow,
                        const QPersistentModelIndex& hoverRow) {
    QTreeWidgetItem* carried = list->topLevelItem(dragRow.row());
    QTreeWidgetItem* hovered = list->topLevelItem(hoverRow.row());
    const QString carriedText = carried->text(0);
    carried->setText(0, hovered->text(0));
    hovered->setText(0, carriedText);
    list->setCurrentItem(hovered);
    dragRow = hoverRow;

    const int row = hoverRow.row();
    const int y = PointerScreenY();
    if (y < kScrollUpBelowY) {
        if (row >= 1) {
            list->scrollToItem(list->topLevelItem(row - 1));
        }
    } else if (y >= kScrollDownFromY) {
        if (row + 1 < list->topLevelItemCount()) {
            list->scrollToItem(list->topLevelItem(row + 1));
        }
    }
}

}  // namespace vantrel
