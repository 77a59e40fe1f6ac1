#include "convert/run_and_wait.h"

#include <QDeadlineTimer>
#include <algorithm>

#include "convert/wait_progress.h"
#include "platform/child_process.h"
#include "platform/process_runner.h"
#include "platform/yield.h"

namespace vantrel {

namespace {

constexpr int kCycleMilliseconds = 100;
constexpr int kMeanwhileMilliseconds = 5;

// The cycle's pause, broken into short waits with the work beside the child in between.
bool PauseWithMeanwhile(ChildProcess& child, const WaitMeanwhile& meanwhile) {
    const QDeadlineTimer cycle(kCycleMilliseconds);
    bool ended = false;
    do {
        meanwhile();
        const auto left = static_cast<int>(std::max<qint64>(0, cycle.remainingTime()));
        ended = child.WaitForEnd(std::min(kMeanwhileMilliseconds, left));
    } while (!ended && !cycle.hasExpired());
    return ended;
}

}  // namespace

int StartChild(ChildProcess& child, const Command& command, std::optional<int> windowMode) {
    const int mode = SettleWindowMode(windowMode);
    if (const int error = child.Start(command.program, command.arguments, mode); error != 0) {
        return error + kStartFailureBase;
    }
    return 0;
}

int WaitForChild(ChildProcess& child, const WaitTick& tick, const WaitMeanwhile& meanwhile) {
    int cycle = 0;
    bool ended = false;
    do {
        YieldToMessageLoop();
        // The status is read after the pause, so an end during it is noticed at once.
        ended =
            meanwhile ? PauseWithMeanwhile(child, meanwhile) : child.WaitForEnd(kCycleMilliseconds);
        if (tick) {
            YieldToMessageLoop();
            tick(++cycle);
            YieldToMessageLoop();
        }
        YieldToMessageLoop();
    } while (!ended);
    return child.ExitStatus();
}

int RunAndWait(ChildProcess& child, const Command& command, std::optional<int> windowMode,
               const WaitTick& tick) {
    if (const int failure = StartChild(child, command, windowMode); failure != 0) {
        return failure;
    }
    return WaitForChild(child, tick);
}

int RunAndWait(const Command& command, std::optional<int> windowMode, const WaitTick& tick) {
    ProcessRunner child;
    return RunAndWait(child, command, windowMode, tick);
}

}  // namespace vantrel
