// "Start Converting": the run lives in convert/ and sees the window through RunView.
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTreeWidget>

#include "app/form1.h"
#include "app/progress_bar.h"
#include "base/app_error.h"
#include "convert/run_window.h"
#include "filelist/row_marks.h"

namespace vantrel {

namespace {

const QString kStartCaption = QStringLiteral("Start Converting");
const QString kStopCaption = QStringLiteral("Stop Converting");
const QString kStoppingCaption = QStringLiteral("Stopping\u2026");

}  // namespace

class Form1::RunView final : public RunWindow {
  public:
    explicit RunView(Form1& form) : form_(form) {}

    int RowCount() const override { return form_.ListView1->topLevelItemCount(); }
    QString RowText(int row) const override {
        const QTreeWidgetItem* item = form_.ListView1->topLevelItem(row);
        if (item == nullptr) {
            throw AppError(QStringLiteral("The list has no row %1.").arg(row + 1));
        }
        return item->text(0);
    }
    bool SaveToChosenFolder() const override { return form_.Option1->isChecked(); }
    bool SaveBesideSource() const override { return form_.Option2->isChecked(); }
    QString ChosenFolder() const override { return form_.Text1->text(); }
    int Quality() const override { return form_.Slider1->value(); }
    void OfferStop(bool offered) override {
        form_.PushButton2->setText(offered ? kStopCaption : kStartCaption);
        form_.PushButton2->setEnabled(true);
    }
    void MarkRows(const QList<FailedFile>& notConverted,
                  const QList<FailedFile>& skipped) override {
        QHash<QString, RowMark> marks;
        for (const FailedFile& f : skipped) {
            marks.insert(f.sourcePath, {RowMarkKind::Skipped, f.reason});
        }
        for (const FailedFile& f : notConverted) {
            marks.insert(f.sourcePath, {RowMarkKind::NotConverted, f.reason});
        }
        vantrel::MarkRows(form_.ListView1, marks);
    }
    ProgressDisplay& Progress() override { return *form_.ProgressBar1; }
    QWidget* MessageOwner() override { return &form_; }
    void SetBusy(bool busy) override { form_.SetBusy(busy); }

  private:
    Form1& form_;
};

// During a run the button stops it: no further file starts, those running finish.
void Form1::PushButton2_Click() {
    if (run_.IsConverting()) {
        StopRun(false);
        return;
    }
    RunView view(*this);
    run_.Run(view, prompts());
    if (closeWhenRunEnds_) {
        close();
    }
}

void Form1::StopRun(bool closing) {
    run_.Stop(closing);
    PushButton2->setText(kStoppingCaption);
    PushButton2->setEnabled(false);
}

}  // namespace vantrel
