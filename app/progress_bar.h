#pragma once

#include <QProgressBar>

namespace vantrel {

// A progress bar that draws exactly the text it is given; Qt's "%" placeholders never apply.
class ProgressBarWithText : public QProgressBar {
    Q_OBJECT

  public:
    explicit ProgressBarWithText(QWidget* parent = nullptr) : QProgressBar(parent) {
        setTextVisible(true);
        setAlignment(Qt::AlignCenter);
    }

    QString text() const override { return caption_; }
    void SetText(const QString& caption) {
        caption_ = caption;
        update();
    }

  private:
    QString caption_;
};

}  // namespace vantrel
