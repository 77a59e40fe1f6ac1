// Event procedures of the intake routes.
#include "app/form1.h"

namespace vantrel {

void Form1::PushButton1_Click() {}
void Form1::PushButton4_Click() {}
void Form1::PushButton7_Click() {}
void Form1::ListView1_OLEDragOver(const QMimeData* /*data*/, Qt::DropAction& effect) {
    effect = Qt::IgnoreAction;
}
void Form1::ListView1_OLEDragDrop(const QMimeData* /*data*/) {}

}  // namespace vantrel
