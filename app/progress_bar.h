#pragma once

#include <QProgressBar>

#include "convert/progress_display.h"

class QStyleOptionProgressBar;

namespace vantrel {

// A progress bar that holds exactly the text it is given; Qt's "%" placeholders never apply.
// The run shows its progress on it. What it draws is that text on one line: control characters
// made visible and, when the bar is too narrow, the file name shortened in the middle so the
// words before it and the counter after it stay whole. Screen readers read the text it holds.
class ProgressBarWithText : public QProgressBar, public ProgressDisplay {
    Q_OBJECT

  public:
    explicit ProgressBarWithText(QWidget* parent = nullptr);

    int value() const override { return QProgressBar::value(); }
    void setValue(int value) override { QProgressBar::setValue(value); }
    QString text() const override { return caption_; }
    void SetText(const QString& caption) override;

    // The text as the bar draws it at its present size.
    QString ShownText() const;

  protected:
    void initStyleOption(QStyleOptionProgressBar* option) const override;

  private:
    QString caption_;
};

}  // namespace vantrel
