#include "filelist/row_display.h"

#include <QStyledItemDelegate>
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
};

}  // namespace

void ShowRowTextsVisibly(QTreeWidget* list) {
    list->setItemDelegate(new VisibleTextDelegate(list));  // owned by the list
}

}  // namespace vantrel
