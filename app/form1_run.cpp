// "Start Converting": the run lives in convert/ and sees the window through RunView.
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTreeWidget>

#include "app/form1.h"
#include "app/progress_bar.h"
#include "base/app_error.h"
#include "convert/run_window.h"

namespace vantrel {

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
    ProgressDisplay& Progress() override { return *form_.ProgressBar1; }
    QWidget* MessageOwner() override { return &form_; }
    void SetBusy(bool busy) override { form_.SetBusy(busy); }

  private:
    Form1& form_;
};

void Form1::PushButton2_Click() {
    RunView view(*this);
    run_.Run(view, prompts());
}

}  // namespace vantrel
