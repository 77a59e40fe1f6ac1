// Routes the list's mouse, key and drop events to its event procedures.
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeWidget>

#include "app/form1.h"
#include "intake/drop_intake.h"

namespace vantrel {

namespace {

// Drag-over: the procedure may refuse; otherwise the drop is offered as a copy (or a link).
void RouteDragOver(Form1& form, QDropEvent* drag) {
    Qt::DropAction effect = DropActionFor(drag->possibleActions());
    if (effect != Qt::IgnoreAction) {
        form.ListView1_OLEDragOver(drag->mimeData(), effect);
    }
    if (effect == Qt::IgnoreAction) {
        drag->ignore();
    } else {
        drag->setDropAction(effect);
        drag->accept();
    }
}

}  // namespace

bool Form1::RouteListEvent(QObject* watched, QEvent* event) {
    switch (event->type()) {
        // Drops on the header strip reach the list itself, the rest its rows' area.
        case QEvent::DragEnter:
        case QEvent::DragMove:
            RouteDragOver(*this, static_cast<QDropEvent*>(event));
            return true;
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            drop->setDropAction(DropActionFor(drop->possibleActions()));
            if (drop->dropAction() == Qt::IgnoreAction) {
                drop->ignore();
                return true;
            }
            drop->accept();
            ListView1_OLEDragDrop(drop->mimeData());
            return true;
        }
        default:
            break;
    }
    if (watched == ListView1) {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            ListView1_KeyDown(key->key(), key->modifiers());
        }
        return false;
    }
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const auto* press = static_cast<QMouseEvent*>(event);
            ListView1_MouseDown(press->button());
            // The list would clear its selection on a press below the rows; the selected row
            // stays selected, so a double-click or Delete there still removes it.
            if (ListView1->itemAt(press->position().toPoint()) == nullptr) {
                ListView1->setFocus(Qt::MouseFocusReason);
                return true;
            }
            return false;
        }
        case QEvent::MouseMove: {
            const auto* move = static_cast<QMouseEvent*>(event);
            ListView1_MouseMove(move->buttons(), move->position().toPoint());
            // While a row is carried the list must not start its own drag selection.
            return carry_.DragActive;
        }
        case QEvent::MouseButtonRelease:
            ListView1_MouseUp(static_cast<QMouseEvent*>(event)->button());
            return false;
        case QEvent::MouseButtonDblClick:
            ListView1_DblClick();
            return true;
        default:
            return false;
    }
}

}  // namespace vantrel
