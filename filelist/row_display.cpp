#include "filelist/row_display.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QTreeWidget>

#include "base/visible_text.h"

namespace vantrel {

namespace {

class VisibleTextDelegate final : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The row's own text: the base class would first turn a line feed into a line separator,
    // which the rule then shows as "\u2028" instead of "\n".
    QString displayText(const QVariant& value, const QLocale& locale) const override {
        if (value.userType() == QMetaType::QString) {
            return VisibleText(value.toString());
        }
        return VisibleText(QStyledItemDelegate::displayText(value, locale));
    }

    // The row's whole path, which the column may cut, above the run's mark if it has one.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        if (event == nullptr || view == nullptr || event->type() != QEvent::ToolTip ||
            !index.isValid()) {
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        }
        QToolTip::showText(event->globalPos(), RowToolTip(index), view);
        return true;
    }
};

}  // namespace

QString RowToolTip(const QModelIndex& row) {
    // Shown as plain text: a file name may look like markup.
    const auto plain = [](const QString& text) {
        return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() +
               QStringLiteral("</p>");
    };
    QString tip = plain(VisibleText(row.data(Qt::DisplayRole).toString()));
    const QString mark = row.data(Qt::ToolTipRole).toString();
    if (!mark.isEmpty()) {
        tip += plain(mark);
    }
    return tip;
}

void ShowRowTextsVisibly(QTreeWidget* list) {
    list->setItemDelegate(new VisibleTextDelegate(list));  // owned by the list
}

}  // namespace vantrel
