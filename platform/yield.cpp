#include "platform/yield.h"

#include <QCoreApplication>

namespace vantrel {

void YieldToMessageLoop() {
    QCoreApplication::processEvents();
}

}  // namespace vantrel
