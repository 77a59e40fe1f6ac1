#pragma once

#include <QProgressBar>

#include "convert/progress_display.h"

namespace vantrel {

// A progress bar that draws exactly the text it is given; Qt's "%" placeholders never apply.
// The run shows its progress on it.
class ProgressBarWithText : public QProgressBar, public ProgressDisplay {
    Q_OBJECT

  public:
    explicit ProgressBarWithText(QWidget* parent = nullptr) : QProgressBar(parent) {
        setTextVisible(true);
        setAlignment(Qt::AlignCenter);
    }

    int value() const override { return QProgressBar::value(); }
    void setValue(int value) override { QProgressBar::setValue(value); }
    QString text() const override { return caption_; }
    void SetText(const QString& caption) override {
        caption_ = caption;
        update();
    }

  private:
    QString caption_;
};

}  // namespace vantrel
