// Event procedures of the file list.
#include "app/form1.h"

namespace vantrel {

void Form1::PushButton6_Click() {}
void Form1::ListView1_DblClick() {}
void Form1::ListView1_KeyDown(int /*keyCode*/, Qt::KeyboardModifiers /*shift*/) {}
void Form1::ListView1_MouseDown(Qt::MouseButton /*button*/) {
    DragActive = true;
}
void Form1::ListView1_ItemClick() {}
void Form1::ListView1_MouseMove(Qt::MouseButtons /*buttons*/, QPoint /*pos*/) {
    if (!IsBusy()) {
        SetMousePointer(pointer::kDefault);
    }
}
void Form1::ListView1_MouseUp(Qt::MouseButton /*button*/) {
    DragActive = false;
}

}  // namespace vantrel
