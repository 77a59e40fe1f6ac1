#pragma once

#include <QString>

namespace vantrel {

// The caption of every message box and input box that gives no title of its own; set once at
// start-up.
const QString& ApplicationTitle();
void SetApplicationTitleText(const QString& title);

}  // namespace vantrel
