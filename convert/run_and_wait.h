#pragma once

#include <QString>
#include <optional>

#include "convert/command_line.h"

namespace vantrel {

class ChildProcess;
class ProgressBarWithText;

// Added to the platform's error number when a child cannot be started.
inline constexpr int kStartFailureBase = -2147221504;

// Starts the command as a child and returns its exit status once it has ended, keeping the
// window responsive: each cycle yields to the message loop and pauses up to 100 ms, a pause
// that ends as soon as the child does. Given a bar, a long wait shows a counter in its text
// after 50 cycles and lets its value creep towards the next file's share; the text is
// restored at the end (to "Progress Bar" for an empty caption). No time-out. A start failure
// returns at once with the error number plus kStartFailureBase, the bar untouched.
int RunAndWait(ChildProcess& child, const Command& command, std::optional<int> windowMode,
               ProgressBarWithText* bar, const QString& caption, int startValue, int fileCount);

// The same with a real child process whose output is discarded.
int RunAndWait(const Command& command, std::optional<int> windowMode = std::nullopt,
               ProgressBarWithText* bar = nullptr, const QString& caption = {}, int startValue = 0,
               int fileCount = 1);

}  // namespace vantrel
