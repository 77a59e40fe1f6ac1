#include "common/app_title.h"

namespace vantrel {

namespace {
QString& Title() {
    static QString title;
    return title;
}
}  // namespace

const QString& ApplicationTitle() {
    return Title();
}
void SetApplicationTitleText(const QString& title) {
    Title() = title;
}

}  // namespace vantrel
