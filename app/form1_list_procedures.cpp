// Event procedures of the file list; the list's logic lives in filelist/.
#include <QTreeWidget>

#include "app/cursor_file.h"
#include "app/form1.h"
#include "base/app_error.h"
#include "base/path_style.h"
#include "filelist/file_list.h"
#include "filelist/list_commands.h"
#include "filelist/row_carry.h"

namespace vantrel {

void Form1::PushButton6_Click() {
    ClearList(ListView1, IsBusy(), prompts());
}

void Form1::ListView1_DblClick() {
    RemoveSelectedRow(ListView1, IsBusy());
}

void Form1::ListView1_KeyDown(int keyCode, Qt::KeyboardModifiers /*shift*/) {
    if (keyCode == Qt::Key_Delete) {
        RemoveSelectedRow(ListView1, IsBusy());
    }
}

void Form1::ListView1_MouseDown(Qt::MouseButton /*button*/) {
    BeginCarry(carry_);
}

void Form1::ListView1_ItemClick() {
    // The image is read from disk on every click; without it the row is carried all the same.
    QCursor image;
    try {
        image = LoadCursorFile(programFolder() + kSeparator + QStringLiteral("drag.ico"));
    } catch (const AppError&) {
        image = QCursor(Qt::ArrowCursor);
    }
    SetListPointer(pointer::kCustom, image);
    TakeSelectedRow(ListView1, carry_);
}

void Form1::ListView1_MouseMove(Qt::MouseButtons /*buttons*/, QPoint pos) {
    if (!IsBusy()) {
        SetMousePointer(pointer::kDefault);
    }
    CarryTo(ListView1, carry_, pos);
}

void Form1::ListView1_MouseUp(Qt::MouseButton /*button*/) {
    EndCarry(carry_);
    SetListPointer(pointer::kArrow);
}

}  // namespace vantrel
