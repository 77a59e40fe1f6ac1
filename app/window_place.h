#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace vantrel {

// Where a window's frame goes on a screen's available area: centred where it fits; where it
// does not, against the top (or left) edge, so the title bar always stays within reach and
// the window can be moved.
QPoint FramePositionOn(const QRect& available, const QSize& frame);

// The frame around a window that has not been shown yet: the window system tells it only once
// the window is up, so a title bar of the style's height stands in for it.
QMargins ExpectedFrameMargins(const QWidget& window);

}  // namespace vantrel
