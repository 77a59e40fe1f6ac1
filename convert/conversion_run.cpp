#include "convert/conversion_run.h"

#include "base/paths.h"
#include "common/app_title.h"
#include "common/error_report.h"
#include "common/file_helpers.h"
#include "common/steps.h"
#include "convert/carried_converter.h"
#include "convert/command_line.h"
#include "convert/converters_at_once.h"
#include "convert/file_conversion.h"
#include "convert/files_ahead.h"
#include "convert/progress_display.h"
#include "convert/result_summary.h"
#include "convert/run_window.h"
#include "convert/runnable_converter.h"
#include "convert/wait_progress.h"
#include "platform/known_folders.h"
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

// Waits for the file's converter and learns how the file ended; the display counts the wait
// from now. Meanwhile the converters of later files are kept going.
FileOutcome ConvertOne(RunFile& file, ProgressDisplay& display, int rowCount, FilesAhead& ahead) {
    if (!file.conversion) {
        return {};  // not started
    }
    WaitProgress progress(display, display.text(), display.value(), rowCount);
    const FileOutcome outcome = file.conversion->Finish(
        progress.Ticks(), ahead.StartsAhead() ? WaitMeanwhile([&] { ahead.TopUp(); }) : nullptr);
    if (file.conversion->Started()) {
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
    ConverterCopy copy;
    proc.Step(114, [&] { copy.Provide(converterBytes); });
    RunnableConverter converter;
    QString converterPath;
    proc.Step(116, [&] {
        converter.Find(copy, converterBytes, ProgramFolder());
        converterPath = converter.Program();
    });

    // When no converter can run, the run says so once instead of failing every file.
    int n = 0;
    proc.Step(118, [&] { n = converter.Refusal().isEmpty() ? window.RowCount() : 0; });
    QString formedOutput;  // kept from the previous file when no option is selected
    const auto readSource = [&](RunFile& file) {
        proc.Step(120, [&] { file.sourcePath = window.RowText(file.row - 1); });
    };
    // The options and the quality as they are when the file's converter starts.
    const auto formCommand = [&](RunFile& file) {
        if (proc.Test(130, [&] { return window.SaveToChosenFolder(); })) {
            proc.Step(
                132, [&] { formedOutput = OutputPathFor(window.ChosenFolder(), file.sourcePath); });
        } else if (proc.Test(134, [&] { return window.SaveBesideSource(); })) {
            proc.Step(136, [&] {
                formedOutput = OutputPathFor(FolderOf(file.sourcePath), file.sourcePath);
            });
        }
        file.outputPath = formedOutput;
        proc.Step(138, [&] {
            file.command =
                ConverterCommand(converterPath, window.Quality(), formedOutput, file.sourcePath);
        });
    };
    const auto messageFile = [&](int row) {
        return MessageFileFor(converter.ErrorFilePath(), row);
    };
    FilesAhead ahead(ConvertersAtOnce(), n,
                     {[&](int row) {
                          RunFile file(row);
                          readSource(file);
                          formCommand(file);
                          return file;
                      },
                      [&](RunFile& file) {
                          proc.Step(140, [&] {
                              file.conversion = std::make_unique<FileConversion>(
                                  messageFile(file.row), file.outputPath);
                              file.conversion->Start(file.command);
                          });
                      },
                      [](RunFile& file) { return file.conversion && file.conversion->Running(); }});
    QList<FailedFile> failures;
    for (int i = 1; i <= n; ++i) {
        RunFile* file = ahead.Find(i);  // started ahead of the run, or read now
        RunFile own(i);
        if (file == nullptr) {
            readSource(own);
        }
        const QString sourcePath = file != nullptr ? file->sourcePath : own.sourcePath;
        proc.Step(122, [&] { bar.setValue(ProgressValue(i, window.RowCount())); });
        proc.Step(124, [&] { bar.SetText(ProcessingText(FileNameOf(sourcePath))); });
        proc.Step(126, [] { YieldToMessageLoop(); });
        proc.Step(128, [&] { window.SetBusy(true); });
        if (file == nullptr) {
            formCommand(own);
            file = &ahead.Adopt(std::move(own));
        }
        ahead.StartFront();
        ahead.TopUp();
        FileOutcome outcome;  // not started unless step 140 gets that far
        proc.Step(140, [&] { outcome = ConvertOne(*file, bar, window.RowCount(), ahead); });
        if (const auto reason = FailureReason(outcome, sourcePath, file->outputPath)) {
            failures.append({sourcePath, *reason});
        }
        if (file->conversion && !converter.ErrorFilePath().isEmpty()) {
            RemoveFile(messageFile(i));
        }
        ahead.DropFront();
    }

    proc.Step(144, [&] {
        copy.Remove();
        converter.Remove();
    });
    proc.Step(146, [&] { window.SetBusy(false); });
    proc.Step(148, [&] { bar.setValue(0); });
    proc.Step(150, [&] { bar.SetText(QStringLiteral("Progress Bar")); });
    proc.Step(152, [&] {
        if (const QString refusal = converter.Refusal(); !refusal.isEmpty()) {
            ShowPlainMessage(window, prompts, refusal);
        } else {
            ShowDone(window, prompts, n, failures);
        }
    });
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
