#pragma once

#include <QHash>
#include <QString>
#include <optional>

class QTreeWidget;
class QTreeWidgetItem;

namespace vantrel {

// Marks a run leaves on the rows it did not convert, each with its reason as the row's
// tooltip, until the list changes.
enum class RowMarkKind { NotConverted, Skipped };
struct RowMark {
    RowMarkKind kind = RowMarkKind::NotConverted;
    QString reason;
};

// Marks every row whose text is a key of `marks`; earlier marks go first.
void MarkRows(QTreeWidget* list, const QHash<QString, RowMark>& marks);

// From now on, rows added, removed, moved or given another text take every mark away.
void DropMarksWhenListChanges(QTreeWidget* list);

// The row's mark; nothing when it has none.
std::optional<RowMark> MarkOf(const QTreeWidgetItem* row);

}  // namespace vantrel
