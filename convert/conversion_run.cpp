#include "convert/conversion_run.h"

#include <QUrl>
#include <algorithm>
#include <list>

#include "base/app_error.h"
#include "base/paths.h"
#include "base/visible_text.h"
#include "common/app_title.h"
#include "common/error_report.h"
#include "common/file_helpers.h"
#include "common/steps.h"
#include "convert/carried_converter.h"
#include "convert/command_line.h"
#include "convert/converters_at_once.h"
#include "convert/file_conversion.h"
#include "convert/files_ahead.h"
#include "convert/output_names.h"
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

// "Done." with the counts; the details name every file not converted, skipped or renamed.
// When every JPEG went to one folder, the box offers to open it.
void ShowDone(RunWindow& window, Prompts& prompts, const RunResult& result) {
    QWidget* owner = window.MessageOwner();
    const QString details = ResultDetails(result);
    const QString folder =
        result.outputFolders.size() == 1 ? result.outputFolders.first() : QString();
    if (details.isEmpty() && folder.isEmpty()) {
        ShowPlainMessage(window, prompts, DoneText(result, {}));
        return;
    }
    if (prompts.MessageWithDetails(owner, ApplicationTitle(),
                                   DoneText(result, prompts.MessageLineRoom(owner)), details,
                                   folder.isEmpty() ? QString() : QStringLiteral("Open Folder"))) {
        prompts.OpenUrl(QUrl::fromLocalFile(folder));
    }
}

// How a file ended: converted (perhaps under a numbered name), skipped, or not converted.
void NoteOutcome(const RunFile& file, const FileOutcome& outcome, RunResult& result) {
    if (!file.skipReason.isEmpty()) {
        result.skipped.append({file.sourcePath, file.skipReason});
    } else if (file.outputPath.isEmpty()) {
        result.failures.append({file.sourcePath, QString::fromLatin1(kReasonNoOutput)});
    } else if (const auto reason = FailureReason(outcome, file.sourcePath, file.outputPath)) {
        result.failures.append({file.sourcePath, *reason});
    } else {
        ++result.converted;
        const QString folder = WithoutTrailingSeparator(FolderOf(file.outputPath));
        if (!result.outputFolders.contains(folder)) {
            result.outputFolders.append(folder);
        }
        if (!SamePath(file.outputPath, file.formedOutput)) {
            result.renamed.append(
                {file.sourcePath, QStringLiteral("written as ") + FileNameOf(file.outputPath)});
        }
    }
}

// The question for a JPEG that existed before the run.
QString ExistingQuestion(const QString& outputPath, const QString& keptAs) {
    return QStringLiteral(
               "\"%1\" already exists in %2.\r\rReplace it, skip this file, or keep "
               "both (the new JPEG as \"%3\")?")
        .arg(VisibleText(FileNameOf(outputPath)),
             VisibleText(WithoutTrailingSeparator(FolderOf(outputPath))),
             VisibleText(FileNameOf(keptAs)));
}

// Steps 108 to 152: an accepted run over the list. `stopAsked` turns true when the user stops
// the run; from then on no file starts.
void ConvertListedFiles(RunWindow& window, Prompts& prompts, ReportingProcedure& proc,
                        const bool& stopAsked, const bool& withoutResult) {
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
        file.formedOutput = formedOutput;
        proc.Step(138, [&] {
            file.quality = window.Quality();
            file.command =
                ConverterCommand(converterPath, file.quality, formedOutput, file.sourcePath);
        });
    };
    const auto messageFile = [&](const RunFile& file) {
        return MessageFileFor(converter.ErrorFilePath(), file.number);
    };
    const auto removeMessageFile = [&](const RunFile& file) {
        if (file.conversion && !converter.ErrorFilePath().isEmpty()) {
            RemoveFile(messageFile(file));
        }
    };
    OutputNames names([](const QString& path) { return FileExists(path); });
    std::optional<ExistingChoice> choiceForEveryFile;
    // The name the file's converter is handed. An output that an earlier file of this run
    // wrote gives the file the next free numbered name; one that existed before the run is
    // replaced, skipped or kept beside the new one as the user answers. The names handed out
    // stay the run's. False when no converter is to start.
    const auto placeOutput = [&](RunFile& file) {
        const QString& formed = file.formedOutput;
        if (formed.isEmpty()) {
            return false;  // no Save Option: nothing a converter could be told to write
        }
        ExistingOutput existing = ExistingOutput::Keep;
        if (FileExists(formed)) {
            if (names.HandedOut(formed)) {
                file.outputPath = names.NextFree(formed);
            } else {
                ExistingChoice choice = ExistingChoice::Skip;
                if (choiceForEveryFile) {
                    choice = *choiceForEveryFile;
                } else {
                    // The name Keep both would give, as it stands now.
                    const ExistingAnswer answer =
                        prompts.AskExisting(window.MessageOwner(), ApplicationTitle(),
                                            ExistingQuestion(formed, names.NextFree(formed)));
                    choice = answer.choice;
                    if (answer.forEveryFile) {
                        choiceForEveryFile = choice;
                    }
                }
                if (choice == ExistingChoice::Skip) {
                    file.skipReason = QString::fromLatin1(kReasonExisting);
                    return false;
                }
                if (choice == ExistingChoice::KeepBoth) {
                    file.outputPath = names.NextFree(formed);
                } else {
                    existing = ExistingOutput::Replace;
                }
            }
        }
        names.HandOut(file.outputPath);
        file.command = ConverterCommand(converterPath, file.quality, file.outputPath,
                                        file.sourcePath, existing);
        return true;
    };
    FilesAhead ahead(ConvertersAtOnce(), n,
                     {[&](int row) -> std::optional<QString> {
                          try {
                              return window.RowText(row - 1);
                          } catch (const AppError&) {
                              return std::nullopt;
                          }
                      },
                      [&](int row) {
                          RunFile file;
                          proc.Step(120, [&] { file.sourcePath = window.RowText(row - 1); });
                          formCommand(file);
                          return file;
                      },
                      [&](RunFile& file) {
                          proc.Step(140, [&] {
                              if (!placeOutput(file)) {
                                  return;
                              }
                              file.conversion = std::make_unique<FileConversion>(messageFile(file),
                                                                                 file.outputPath);
                              file.conversion->Start(file.command);
                          });
                      },
                      [](RunFile& file) { return file.conversion && file.conversion->Running(); }});
    const auto startMore = [&] {
        if (!stopAsked) {
            ahead.TopUp();
        }
    };
    const WaitMeanwhile topUp = ahead.StartsAhead() ? WaitMeanwhile(startMore) : nullptr;
    RunResult result;
    int rowsLeft = 0;  // rows a stop left behind, those started ahead among them
    for (int i = 1; i <= n; ++i) {
        if (stopAsked) {
            rowsLeft = n - i + 1;
            break;
        }
        QString sourcePath;
        proc.Step(120, [&] { sourcePath = window.RowText(i - 1); });
        // The conversion started ahead for this text, wherever its row stood then.
        RunFile* file = ahead.Reach(i, sourcePath);
        if (file == nullptr && ahead.WasStarted(sourcePath)) {
            result.skipped.append({sourcePath, QString::fromLatin1(kReasonDuplicate)});
            continue;
        }
        proc.Step(122, [&] { bar.setValue(ProgressValue(i, window.RowCount())); });
        proc.Step(124, [&] { bar.SetText(ProcessingText(FileNameOf(sourcePath))); });
        proc.Step(126, [] { YieldToMessageLoop(); });
        proc.Step(128, [&] { window.SetBusy(true); });
        // The display counts the wait from now, also while the file waits for its turn.
        WaitProgress progress(bar, bar.text(), bar.value(), window.RowCount());
        int cycles = 0;
        const WaitTick tick = [&](int) { progress.Tick(++cycles); };
        if (file == nullptr) {
            RunFile own;
            own.sourcePath = sourcePath;
            formCommand(own);
            file = &ahead.SetFront(std::move(own));
            // Only rows moved during the run meet a converter started ahead that writes this
            // output; the file starts once it has ended, with the options as they are then.
            while (RunFile* before = ahead.InTheWayOfFront()) {
                proc.Step(140, [&] { before->conversion->Wait(tick, topUp); });
                formCommand(*file);
            }
            if (stopAsked) {
                ahead.DropFront();
                rowsLeft = n - i + 1;
                break;
            }
        }
        ahead.StartFront();
        startMore();
        FileOutcome outcome;  // not started unless step 140 gets that far
        proc.Step(140, [&] {
            if (file->conversion) {
                outcome = file->conversion->Finish(tick, topUp);
                if (file->conversion->Started()) {
                    progress.Finish();
                }
            }
        });
        NoteOutcome(*file, outcome, result);
        removeMessageFile(*file);
        ahead.DropFront();
    }
    std::list<RunFile> unclaimed = ahead.TakeUnclaimed();
    result.stopped = stopAsked;
    result.notStarted = std::max(0, rowsLeft - static_cast<int>(unclaimed.size()));
    // Files started ahead finish and count, also those of rows a stop never reached.
    for (RunFile& file : unclaimed) {
        FileOutcome outcome;
        proc.Step(140, [&] {
            if (file.conversion) {
                outcome = file.conversion->Finish();
            }
        });
        NoteOutcome(file, outcome, result);
        removeMessageFile(file);
    }

    proc.Step(144, [&] {
        copy.Remove();
        converter.Remove();
    });
    proc.Step(146, [&] {
        window.SetBusy(false);
        window.OfferStop(false);  // the result box shows over an idle window
    });
    proc.Step(148, [&] { bar.setValue(0); });
    proc.Step(150, [&] { bar.SetText(QStringLiteral("Progress Bar")); });
    proc.Step(152, [&] {
        if (withoutResult) {
            return;
        }
        QList<FailedFile> marked;  // a duplicate's file was converted: its rows stay unmarked
        for (const FailedFile& f : result.skipped) {
            if (f.reason != QLatin1String(kReasonDuplicate)) {
                marked.append(f);
            }
        }
        window.MarkRows(result.failures, marked);
        if (const QString refusal = converter.Refusal(); !refusal.isEmpty()) {
            ShowPlainMessage(window, prompts, refusal);
        } else {
            ShowDone(window, prompts, result);
        }
    });
}

}  // namespace

void ConversionRun::Run(RunWindow& window, Prompts& prompts) {
    if (isConverting_) {
        return;  // a run is under way; this click is ignored
    }
    ReportingProcedure proc(prompts, Form1Location("PushButton2_Click"));
    proc.Step(102, [&] {
        isConverting_ = true;
        stopAsked_ = false;
        withoutResult_ = false;
    });
    if (proc.Test(104, [&] { return window.RowCount() == 0; })) {
        proc.Step(156,
                  [&] { ShowPlainMessage(window, prompts, QStringLiteral("No files added.")); });
    } else if (proc.Test(106, [&] {
                   return FolderExists(window.ChosenFolder()) || window.SaveBesideSource();
               })) {
        window.OfferStop(true);
        ConvertListedFiles(window, prompts, proc, stopAsked_, withoutResult_);
    } else {
        proc.Step(154, [&] {
            ShowPlainMessage(
                window, prompts,
                QStringLiteral("Folder does not exist. Please select another folder."));
        });
    }
    proc.Step(158, [&] { isConverting_ = false; });
}

void ConversionRun::Stop(bool withoutResult) {
    if (isConverting_) {
        stopAsked_ = true;
        withoutResult_ = withoutResult_ || withoutResult;
    }
}

}  // namespace vantrel
