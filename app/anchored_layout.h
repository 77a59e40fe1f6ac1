#pragma once

#include <QRect>
#include <QSize>
#include <vector>

class QWidget;

namespace vantrel {

// How a control follows its parent's edges when the window is larger or smaller than its
// layout size.
enum class AcrossRule {
    Left,       // keeps its place and width
    Right,      // keeps its width and its distance to the right edge
    Stretch,    // keeps both distances and takes the whole change of width
    LeftHalf,   // of a pair side by side: keeps its left place and takes half the change
    RightHalf,  // the pair's other control: moves by that half and takes the rest
};
enum class DownRule {
    Top,      // keeps its place and height
    Bottom,   // keeps its height and its distance to the bottom edge
    Stretch,  // keeps both distances and takes the whole change of height
};

// The controls' places at the layout size, and where each goes at another size.
class AnchoredLayout {
  public:
    void Add(QWidget* control, AcrossRule across, DownRule down);
    // Places every control for a change of the window's size from its layout size; the
    // controls that stretch down never get shorter than `minStretchHeight` (the rest then
    // stays where that height puts it).
    void Apply(QSize change, int minStretchHeight) const;

  private:
    struct Entry {
        QWidget* control;
        QRect base;
        AcrossRule across;
        DownRule down;
    };
    std::vector<Entry> entries_;
};

}  // namespace vantrel
