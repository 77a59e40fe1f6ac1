#include "filelist/row_marks.h"

#include <QApplication>
#include <QStyle>
#include <QTreeWidget>

namespace vantrel {

namespace {

constexpr int kMarkRole = Qt::UserRole + 1;  // the RowMarkKind, as a number
constexpr char kMarkingProperty[] = "vantrelMarking";

void ClearMarks(QTreeWidget* list) {
    list->setProperty(kMarkingProperty, true);
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = list->topLevelItem(i);
        if (row->data(0, kMarkRole).isValid()) {
            row->setData(0, kMarkRole, QVariant());
            row->setData(0, Qt::DecorationRole, QVariant());
            row->setData(0, Qt::ToolTipRole, QVariant());
        }
    }
    list->setProperty(kMarkingProperty, false);
}

bool IsMarking(const QTreeWidget* list) {
    return list->property(kMarkingProperty).toBool();
}

}  // namespace

void MarkRows(QTreeWidget* list, const QHash<QString, RowMark>& marks) {
    ClearMarks(list);
    list->setProperty(kMarkingProperty, true);
    const QStyle* style = list->style();
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = list->topLevelItem(i);
        const auto it = marks.find(row->text(0));
        if (it == marks.end()) {
            continue;
        }
        const bool failed = it->kind == RowMarkKind::NotConverted;
        row->setData(0, kMarkRole, static_cast<int>(it->kind));
        row->setIcon(0, style->standardIcon(failed ? QStyle::SP_MessageBoxWarning
                                                   : QStyle::SP_MessageBoxInformation));
        row->setToolTip(0,
                        (failed ? QStringLiteral("Not converted: ") : QStringLiteral("Skipped: ")) +
                            it->reason);
    }
    list->setProperty(kMarkingProperty, false);
}

void DropMarksWhenListChanges(QTreeWidget* list) {
    QAbstractItemModel* model = list->model();
    // The model outlives the list's own destructor and resets while the list is taken down;
    // by then the widget is no longer a list and there is nothing left to clear.
    QWidget* widget = list;
    const auto drop = [widget] {
        auto* alive = qobject_cast<QTreeWidget*>(widget);
        if (alive != nullptr && !IsMarking(alive)) {
            ClearMarks(alive);
        }
    };
    QObject::connect(model, &QAbstractItemModel::rowsInserted, list, drop);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, list, drop);
    QObject::connect(model, &QAbstractItemModel::rowsMoved, list, drop);
    QObject::connect(model, &QAbstractItemModel::modelReset, list, drop);
    QObject::connect(model, &QAbstractItemModel::dataChanged, list,
                     [drop](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                         if (roles.isEmpty() || roles.contains(Qt::DisplayRole) ||
                             roles.contains(Qt::EditRole)) {
                             drop();
                         }
                     });
}

std::optional<RowMark> MarkOf(const QTreeWidgetItem* row) {
    const QVariant kind = row->data(0, kMarkRole);
    if (!kind.isValid()) {
        return std::nullopt;
    }
    return RowMark{static_cast<RowMarkKind>(kind.toInt()), row->toolTip(0)};
}

}  // namespace vantrel
