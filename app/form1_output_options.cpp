// The quality slider, the two save options and the output folder, each written to the
// settings store the moment it changes.
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>

#include "app/form1.h"
#include "base/app_error.h"
#include "base/path_style.h"
#include "common/error_report.h"
#include "common/settings_store.h"
#include "common/steps.h"
#include "intake/folder_browser.h"

namespace vantrel {

// These change and click events carry no report of their own. A store that cannot be written
// is still told, under the event's name, but once per program run (not at all when the
// start-up has told it already): a box at every keystroke or slider step would take the next
// key meant for the text box. The controls keep the values,
// which is all the program reads them from until it starts again, and later writes are still
// tried, so a store that comes back gets them.
void Form1::WriteFromEvent(const char* procedure, Setting key, const QString& value) {
    if (settingsWriteTold_) {
        try {
            WriteSetting(key, value);
        } catch (const AppError&) {
            // told already
        }
        return;
    }
    ReportingProcedure proc(prompts(), Form1Location(procedure));
    if (!proc.Step(100, [&] { WriteSetting(key, value); })) {
        settingsWriteTold_ = true;
    }
}

void Form1::Slider1_Change() {
    Frame1->setTitle(QualityLabel(Slider1->value()));
    WriteFromEvent("Slider1_Change", Setting::Slider1, QString::number(Slider1->value()));
}

void Form1::WriteOptionKeys(const char* procedure) {
    WriteFromEvent(procedure, Setting::Option1, BooleanText(Option1->isChecked()));
    WriteFromEvent(procedure, Setting::Option2, BooleanText(Option2->isChecked()));
    Frame3->setEnabled(Option1->isChecked());
}

void Form1::Option1_Click() {
    WriteOptionKeys("Option1_Click");
}

void Form1::Option2_Click() {
    WriteOptionKeys("Option2_Click");
}

void Form1::Text1_Change() {
    WriteFromEvent("Text1_Change", Setting::Text1, Text1->text());
}

void Form1::PushButton9_Click() {
    ReportingProcedure proc(prompts(), Form1Location("PushButton9_Click"));
    QString folder;
    proc.Step(100, [&] {
        const QString start = ReadSetting(Setting::LastFolderDot);
        folder = BrowseForFolder(prompts(), this, QStringLiteral("Please select folder:"), start);
    });
    if (!proc.Test(102, [&] { return !folder.isEmpty(); })) {
        return;
    }
    proc.Step(104, [&] { WriteSetting(Setting::LastFolderDot, folder); });
    if (proc.Test(106, [&] { return !folder.endsWith(kSeparator); })) {
        proc.Step(108, [&] { Text1->setText(folder + kSeparator); });
    } else {
        proc.Step(110, [&] { Text1->setText(folder); });
    }
}

}  // namespace vantrel
