#pragma once

#include <QPersistentModelIndex>

class QTreeWidget;

namespace vantrel {

// Screen rows (pixels from the top of the screen) outside which carrying a row scrolls its
// neighbour into view.
inline constexpr int kScrollUpBelowY = 305;
inline constexpr int kScrollDownFromY = 365;

// One step of carrying a row's text: the texts of the carried and the hovered row change
// places, the hovered row is selected and becomes the carried row, and depending on the
// pointer's screen Y the row above or below is scrolled into view.
void ExchangeCarriedRow(QTreeWidget* list, QPersistentModelIndex& dragRow,
                        const QPersistentModelIndex& hoverRow);

}  // namespace vantrel
