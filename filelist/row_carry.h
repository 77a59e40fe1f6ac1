#pragma once

#include <QPersistentModelIndex>
#include <QPoint>

class QTreeWidget;

namespace vantrel {

// Carrying a row to another place: a press starts it, each move over another row exchanges
// the two rows' texts, the release ends it.
struct RowCarry {
    bool DragActive = false;
    QPersistentModelIndex DragRow;   // the row whose text is carried
    QPersistentModelIndex HoverRow;  // the row under the pointer, during one move
};

// The press: carrying starts.
void BeginCarry(RowCarry& carry);

// The press reached a row: the selected row is the one carried. The list's own dragging
// stays off.
void TakeSelectedRow(QTreeWidget* list, RowCarry& carry);

// A move to the pointer position (in the list's viewport): while carrying, the carried text
// changes places with the text of the row under the pointer when the two differ.
void CarryTo(QTreeWidget* list, RowCarry& carry, QPoint pos);

// The release: carrying ends.
void EndCarry(RowCarry& carry);

}  // namespace vantrel
