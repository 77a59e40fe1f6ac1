#include "convert/conversion_run.h"

#include "base/paths.h"
#include "common/app_title.h"
#include "common/error_report.h"
#include "common/file_helpers.h"
#include "common/steps.h"
#include "convert/carried_converter.h"
#include "convert/command_line.h"
#include "convert/file_conversion.h"
#include "convert/progress_display.h"
#include "convert/result_summary.h"
#include "convert/run_window.h"
#include "convert/wait_progress.h"
#include "platform/prompts.h"
#include "platform/yield.h"

namespace vantrel {

namespace {

void ShowPlainMessage(RunWindow& window, Prompts& prompts, const QString& text) {
    prompts.Message(window.MessageOwner(), ApplicationTitle(), text, MessageIcon::None,
                    MessageButtons::Ok);
}

// "Done.", or with files not converted a summary that fits the screen and, below it, the
// details of every such file.
void ShowDone(RunWindow& window, Prompts& prompts, int fileCount,
              const QList<FailedFile>& failures) {
    if (failures.isEmpty()) {
        ShowPlainMessage(window, prompts, DoneText(fileCount, failures, {}));
        return;
    }
    QWidget* owner = window.MessageOwner();
    prompts.MessageWithDetails(owner, ApplicationTitle(),
                               DoneText(fileCount, failures, prompts.MessageLineRoom(owner)),
                               FailureDetails(failures));
}

// Runs the converter on one file and learns how it ended; the display counts the wait.
FileOutcome ConvertOne(const ConverterCopy& converter, const Command& command,
                       const QString& outputPath, ProgressDisplay& display, int rowCount) {
    FileConversion file(converter.ErrorFilePath(), outputPath);
    WaitProgress progress(display, display.text(), display.value(), rowCount);
    file.Start(command);
    const FileOutcome outcome = file.Finish(progress.Ticks());
    if (file.Started()) {
        progress.Finish();
    }
    return outcome;
}

// Steps 108 to 152: an accepted run over the list.
void ConvertListedFiles(RunWindow& window, Prompts& prompts, ReportingProcedure& proc) {
    ProgressDisplay& bar = window.Progress();

    proc.Step(108, [] { YieldToMessageLoop(); });
    proc.Step(110, [&] { window.SetBusy(true); });
    QByteArray converterBytes;
    proc.Step(112, [&] { converterBytes = LoadCarriedConverter(); });
    ConverterCopy converter;
    proc.Step(114, [&] { converter.Provide(converterBytes); });
    QString converterPath;
    proc.Step(116, [&] { converterPath = converter.Path(); });

    int n = 0;
    proc.Step(118, [&] { n = window.RowCount(); });
    QString outputPath;  // kept from the previous file when no option is selected
    QList<FailedFile> failures;
    for (int i = 1; i <= n; ++i) {
        QString sourcePath;
        proc.Step(120, [&] { sourcePath = window.RowText(i - 1); });
        proc.Step(122, [&] { bar.setValue(ProgressValue(i, window.RowCount())); });
        proc.Step(124, [&] { bar.SetText(ProcessingText(FileNameOf(sourcePath))); });
        proc.Step(126, [] { YieldToMessageLoop(); });
        proc.Step(128, [&] { window.SetBusy(true); });
        if (proc.Test(130, [&] { return window.SaveToChosenFolder(); })) {
            proc.Step(132, [&] { outputPath = OutputPathFor(window.ChosenFolder(), sourcePath); });
        } else if (proc.Test(134, [&] { return window.SaveBesideSource(); })) {
            proc.Step(136, [&] { outputPath = OutputPathFor(FolderOf(sourcePath), sourcePath); });
        }
        Command command;
        proc.Step(138, [&] {
            command = ConverterCommand(converterPath, window.Quality(), outputPath, sourcePath);
        });
        FileOutcome outcome;  // not started unless step 140 gets that far
        proc.Step(140, [&] {
            outcome = ConvertOne(converter, command, outputPath, bar, window.RowCount());
        });
        if (const auto reason = FailureReason(outcome, sourcePath, outputPath)) {
            failures.append({sourcePath, *reason});
        }
    }

    proc.Step(144, [&] { converter.Remove(); });
    proc.Step(146, [&] { window.SetBusy(false); });
    proc.Step(148, [&] { bar.setValue(0); });
    proc.Step(150, [&] { bar.SetText(QStringLiteral("Progress Bar")); });
    proc.Step(152, [&] { ShowDone(window, prompts, n, failures); });
}

}  // namespace

void ConversionRun::Run(RunWindow& window, Prompts& prompts) {
    if (isConverting_) {
        return;  // a run is under way; this click is ignored
    }
    ReportingProcedure proc(prompts, Form1Location("PushButton2_Click"));
    proc.Step(102, [&] { isConverting_ = true; });
    if (proc.Test(104, [&] { return window.RowCount() == 0; })) {
        proc.Step(156,
                  [&] { ShowPlainMessage(window, prompts, QStringLiteral("No files added.")); });
    } else if (proc.Test(106, [&] {
                   return FolderExists(window.ChosenFolder()) || window.SaveBesideSource();
               })) {
        ConvertListedFiles(window, prompts, proc);
    } else {
        proc.Step(154, [&] {
            ShowPlainMessage(
                window, prompts,
                QStringLiteral("Folder does not exist. Please select another folder."));
        });
    }
    proc.Step(158, [&] { isConverting_ = false; });
}

}  // namespace vantrel
