#pragma once

#include <QStringList>
#include <QTreeWidget>

namespace vantrel::testing {

// The texts of the list's rows, first to last.
inline QStringList ListRows(const QTreeWidget* list) {
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        rows << list->topLevelItem(i)->text(0);
    }
    return rows;
}

}  // namespace vantrel::testing
