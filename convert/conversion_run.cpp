// "Start Converting": converts every listed file, in list order, with the carried converter.
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTreeWidget>

#include "app/form1.h"
#include "app/progress_bar.h"
#include "common/app_error.h"
#include "common/app_title.h"
#include "common/error_report.h"
#include "common/file_helpers.h"
#include "common/paths.h"
#include "common/steps.h"
#include "convert/carried_converter.h"
#include "convert/command_line.h"
#include "convert/result_summary.h"
#include "convert/run_and_wait.h"
#include "convert/wait_progress.h"
#include "platform/process_runner.h"
#include "platform/prompts.h"
#include "platform/yield.h"

namespace vantrel {

namespace {

void ShowPlainMessage(Form1& form, const QString& text) {
    form.prompts().Message(&form, ApplicationTitle(), text, MessageIcon::None, MessageButtons::Ok);
}

QString RowText(const QTreeWidget& list, int row) {
    const QTreeWidgetItem* item = list.topLevelItem(row);
    if (item == nullptr) {
        throw AppError(QStringLiteral("The list has no row %1.").arg(row + 1));
    }
    return item->text(0);
}

// Runs the converter on one file and learns how it ended.
FileOutcome ConvertOne(const ConverterCopy& converter, const Command& command,
                       const QString& outputPath, ProgressBarWithText& bar, int rowCount) {
    ProcessRunner child(converter.ErrorFilePath());
    FileOutcome outcome;
    outcome.exitStatus =
        RunAndWait(child, command, kWindowHidden, &bar, bar.text(), bar.value(), rowCount);
    outcome.started = child.Started();
    outcome.crashed = child.Crashed();
    if (outcome.started && outcome.exitStatus != 0) {
        outcome.errorOutput = child.ErrorOutput();
    }
    outcome.outputPresent = !outputPath.isEmpty() && FileExists(outputPath);
    return outcome;
}

// Steps 108 to 152: an accepted run over the list.
void ConvertListedFiles(Form1& form, ReportingProcedure& proc) {
    QTreeWidget& list = *form.ListView1;
    ProgressBarWithText& bar = *form.ProgressBar1;

    proc.Step(108, [] { YieldToMessageLoop(); });
    proc.Step(110, [&] { form.SetMousePointer(pointer::kHourglass); });
    QByteArray converterBytes;
    proc.Step(112, [&] { converterBytes = LoadCarriedConverter(); });
    ConverterCopy converter;
    proc.Step(114, [&] { converter.Provide(converterBytes); });
    QString converterPath;
    proc.Step(116, [&] { converterPath = converter.Path(); });

    int n = 0;
    proc.Step(118, [&] { n = list.topLevelItemCount(); });
    QString outputPath;  // kept from the previous file when no option is selected
    QList<FailedFile> failures;
    for (int i = 1; i <= n; ++i) {
        QString sourcePath;
        proc.Step(120, [&] { sourcePath = RowText(list, i - 1); });
        proc.Step(122, [&] { bar.setValue(ProgressValue(i, list.topLevelItemCount())); });
        proc.Step(124,
                  [&] { bar.SetText(QStringLiteral("Processing: ") + FileNameOf(sourcePath)); });
        proc.Step(126, [] { YieldToMessageLoop(); });
        proc.Step(128, [&] { form.SetMousePointer(pointer::kHourglass); });
        if (proc.Test(130, [&] { return form.Option1->isChecked(); })) {
            proc.Step(132, [&] { outputPath = OutputPathFor(form.Text1->text(), sourcePath); });
        } else if (proc.Test(134, [&] { return form.Option2->isChecked(); })) {
            proc.Step(136, [&] { outputPath = OutputPathFor(FolderOf(sourcePath), sourcePath); });
        }
        Command command;
        proc.Step(138, [&] {
            command =
                ConverterCommand(converterPath, form.Slider1->value(), outputPath, sourcePath);
        });
        FileOutcome outcome;  // not started unless step 140 gets that far
        proc.Step(140, [&] {
            outcome = ConvertOne(converter, command, outputPath, bar, list.topLevelItemCount());
        });
        if (const auto reason = FailureReason(outcome, sourcePath)) {
            failures.append({FileNameOf(sourcePath), *reason});
        }
    }

    proc.Step(144, [&] { converter.Remove(); });
    proc.Step(146, [&] { form.SetMousePointer(pointer::kDefault); });
    proc.Step(148, [&] { bar.setValue(0); });
    proc.Step(150, [&] { bar.SetText(QStringLiteral("Progress Bar")); });
    proc.Step(152, [&] { ShowPlainMessage(form, DoneText(n, failures)); });
}

}  // namespace

void Form1::PushButton2_Click() {
    if (IsConverting) {
        return;  // a run is under way; this click is ignored
    }
    ReportingProcedure proc(prompts(), Form1Location("PushButton2_Click"));
    proc.Step(102, [&] { IsConverting = true; });
    if (proc.Test(104, [&] { return ListView1->topLevelItemCount() == 0; })) {
        proc.Step(156, [&] { ShowPlainMessage(*this, QStringLiteral("No files added.")); });
    } else if (proc.Test(106,
                         [&] { return FolderExists(Text1->text()) || Option2->isChecked(); })) {
        ConvertListedFiles(*this, proc);
    } else {
        proc.Step(154, [&] {
            ShowPlainMessage(
                *this, QStringLiteral("Folder does not exist. Please select another folder."));
        });
    }
    proc.Step(158, [&] { IsConverting = false; });
}

}  // namespace vantrel
