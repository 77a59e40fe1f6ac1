#include "filelist/row_display.h"

#include <QStyledItemDelegate>
#include <QTreeWidget>

#include "base/visible_text.h"

namespace vantrel {

namespace {

class VisibleTextDelegate final : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QString displayText(const QVariant& value, const QLocale& locale) const override {
        return VisibleText(QStyledItemDelegate::displayText(value, locale));
    }
};

}  // namespace

void ShowRowTextsVisibly(QTreeWidget* list) {
    list->setItemDelegate(new VisibleTextDelegate(list));  // owned by the list
}

}  // namespace vantrel
