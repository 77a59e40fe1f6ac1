#pragma once

#include <QGroupBox>
#include <QStyleOptionGroupBox>

namespace vantrel {

// A frame whose caption is drawn in the text colour of the background it stands on. Styles
// draw captions in the colour of text-box text, which a dark theme makes light, while the
// window paints this background white.
class CaptionFrame : public QGroupBox {
  public:
    using QGroupBox::QGroupBox;

  protected:
    void initStyleOption(QStyleOptionGroupBox* option) const override {
        QGroupBox::initStyleOption(option);
        option->textColor = option->palette.color(QPalette::WindowText);
    }
};

}  // namespace vantrel
