#include "app/anchored_layout.h"

#include <QWidget>
#include <algorithm>

namespace vantrel {

void AnchoredLayout::Add(QWidget* control, AcrossRule across, DownRule down) {
    entries_.push_back({control, control->geometry(), across, down});
}

void AnchoredLayout::Apply(QSize change, int minStretchHeight) const {
    // Below the layout height the stretching controls give up their height first; only then
    // do the controls under them run past the bottom edge.
    int dh = change.height();
    for (const Entry& e : entries_) {
        if (e.down == DownRule::Stretch) {
            dh = std::max(dh, std::min(0, minStretchHeight - e.base.height()));
        }
    }
    const int dw = change.width();
    const int half = dw / 2;
    for (const Entry& e : entries_) {
        QRect r = e.base;
        switch (e.across) {
            case AcrossRule::Left:
                break;
            case AcrossRule::Right:
                r.translate(dw, 0);
                break;
            case AcrossRule::Stretch:
                r.setWidth(std::max(0, r.width() + dw));
                break;
            case AcrossRule::LeftHalf:
                r.setWidth(std::max(0, r.width() + half));
                break;
            case AcrossRule::RightHalf:
                r.translate(half, 0);
                r.setWidth(std::max(0, r.width() + dw - half));
                break;
        }
        switch (e.down) {
            case DownRule::Top:
                break;
            case DownRule::Bottom:
                r.translate(0, dh);
                break;
            case DownRule::Stretch:
                r.setHeight(std::max(0, r.height() + dh));
                break;
        }
        e.control->setGeometry(r);
    }
}

}  // namespace vantrel
