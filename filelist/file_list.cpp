#include "filelist/file_list.h"

#include <QTreeWidget>
#include <memory>

namespace vantrel {

void AddListRow(QTreeWidget* list, const QString& text) {
    auto* row = new QTreeWidgetItem(list);  // owned by the list
    row->setText(0, text);
}

bool IsPathListed(const QTreeWidget* list, const QString& path) {
    bool listed = false;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (list->topLevelItem(i)->text(0) == path) {
            listed = true;
        }
    }
    return listed;
}

void RemoveSelectedRow(QTreeWidget* list, bool busy) {
    if (busy || list->topLevelItemCount() == 0) {
        return;
    }
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    if (selected.isEmpty()) {
        return;
    }
    const int index = list->indexOfTopLevelItem(selected.front());
    std::unique_ptr<QTreeWidgetItem> row(list->takeTopLevelItem(index));
}

}  // namespace vantrel
