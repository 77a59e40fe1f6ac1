#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "convert/command_line.h"

namespace vantrel {

class ChildProcess;

// Added to the platform's error number when a child cannot be started.
inline constexpr int kStartFailureBase = -2147221504;

// Called once per wait cycle with the number of cycles so far (1, 2, ...).
using WaitTick = std::function<void(int cycle)>;

// Runs many times inside each wait cycle while the child runs, a few milliseconds apart, so
// work beside the child (other converters ending) is seen to at once, not at the next cycle.
using WaitMeanwhile = std::function<void()>;

// Starts the command as a child in the window mode (settled as SettleWindowMode does).
// Returns 0, or the error number plus kStartFailureBase when it cannot be started.
int StartChild(ChildProcess& child, const Command& command, std::optional<int> windowMode);

// Waits for a started child and returns its exit status, keeping the window responsive: each
// cycle yields to the message loop and pauses up to 100 ms, a pause that ends as soon as the
// child does; the tick, when given, runs between yields in every cycle. No time-out.
int WaitForChild(ChildProcess& child, const WaitTick& tick = {},
                 const WaitMeanwhile& meanwhile = {});

// Both: a start failure returns at once, before any tick.
int RunAndWait(ChildProcess& child, const Command& command, std::optional<int> windowMode,
               const WaitTick& tick = {});

// The same with a real child process whose output is discarded.
int RunAndWait(const Command& command, std::optional<int> windowMode = std::nullopt,
               const WaitTick& tick = {});

}  // namespace vantrel
