#include "convert/run_and_wait.h"

#include "app/progress_bar.h"
#include "convert/wait_progress.h"
#include "platform/child_process.h"
#include "platform/process_runner.h"
#include "platform/yield.h"

namespace vantrel {

namespace {

constexpr int kCycleMilliseconds = 100;

void ShowWaitProgress(ProgressBarWithText& bar, const QString& caption, int tick, int startValue,
                      int fileCount) {
    YieldToMessageLoop();
    bar.SetText(WaitText(caption, tick));
    if (const auto value = CreepValue(tick, startValue, fileCount)) {
        bar.setValue(*value);
    }
    YieldToMessageLoop();
}

}  // namespace

int RunAndWait(ChildProcess& child, const Command& command, std::optional<int> windowMode,
               ProgressBarWithText* bar, const QString& caption, int startValue, int fileCount) {
    const int mode = SettleWindowMode(windowMode);
    if (const int error = child.Start(command.program, command.arguments, mode); error != 0) {
        return error + kStartFailureBase;
    }
    int tick = 0;
    bool ended = false;
    do {
        YieldToMessageLoop();
        // The status is read after the pause, so an end during it is noticed at once.
        ended = child.WaitForEnd(kCycleMilliseconds);
        if (bar != nullptr) {
            YieldToMessageLoop();
            ++tick;
            if (tick >= kTicksBeforeCounter) {
                ShowWaitProgress(*bar, caption, tick, startValue, fileCount);
            }
            YieldToMessageLoop();
        }
        YieldToMessageLoop();
    } while (!ended);
    if (bar != nullptr) {
        bar->SetText(caption.isEmpty() ? QStringLiteral("Progress Bar") : caption);
    }
    return child.ExitStatus();
}

int RunAndWait(const Command& command, std::optional<int> windowMode, ProgressBarWithText* bar,
               const QString& caption, int startValue, int fileCount) {
    ProcessRunner child;
    return RunAndWait(child, command, windowMode, bar, caption, startValue, fileCount);
}

}  // namespace vantrel
