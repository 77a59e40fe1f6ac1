// Event procedures of the file list.
#include <QItemSelectionModel>
#include <QTreeWidget>

#include "app/cursor_file.h"
#include "app/form1.h"
#include "common/app_error.h"
#include "common/error_report.h"
#include "common/path_style.h"
#include "common/steps.h"
#include "filelist/file_list.h"
#include "filelist/row_exchange.h"

namespace vantrel {

void Form1::PushButton6_Click() {
    ReportingProcedure proc(prompts(), Form1Location("PushButton6_Click"));
    if (proc.Test(100, [&] { return !IsBusy(); })) {
        proc.Step(100, [&] { ListView1->clear(); });
    }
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
    DragActive = true;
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
    ListView1->setDragEnabled(false);
    const QModelIndexList selected = ListView1->selectionModel()->selectedRows();
    DragRow =
        selected.isEmpty() ? QPersistentModelIndex() : QPersistentModelIndex(selected.front());
}

void Form1::ListView1_MouseMove(Qt::MouseButtons /*buttons*/, QPoint pos) {
    if (!IsBusy()) {
        SetMousePointer(pointer::kDefault);
    }
    if (!DragActive) {
        return;
    }
    HoverRow = QPersistentModelIndex(ListView1->indexAt(pos).siblingAtColumn(0));
    if (HoverRow.isValid() && DragRow.isValid() &&
        HoverRow.data().toString() != DragRow.data().toString()) {
        ExchangeCarriedRow(ListView1, DragRow, HoverRow);
    }
    HoverRow = QPersistentModelIndex();
}

void Form1::ListView1_MouseUp(Qt::MouseButton /*button*/) {
    DragActive = false;
    SetListPointer(pointer::kArrow);
}

}  // namespace vantrel
