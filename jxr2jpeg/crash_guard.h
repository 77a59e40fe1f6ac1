// Turns a crash inside the decoder into the "damaged" exit: removes the temporary output file,
// writes the one prepared line and exits with ExitCode::Damaged (ExitCode::TooLarge when memory
// ran out). An interrupt or termination request also removes the temporary file before the
// signal ends the program; the file-size limit's signal only makes the write fail. Only
// async-signal-safe work. Sanitizer and fuzz builds leave the crash handling out
// (VANTREL_CRASH_GUARD=OFF), so that every fault shows.
#pragma once

#include <string_view>

namespace vantrel::crash_guard {

// `line` (the whole message, newline included) goes to `fd` if a crash happens. A crash while
// errno says that memory ran out writes `memoryLine` instead (when given) and exits with
// ExitCode::TooLarge.
void install(std::string_view line, int fd, std::string_view memoryLine = {});

// The temporary file to remove on a crash; nullptr when there is none.
void setTemporaryFile(const char* path);

// Holds back interrupt and termination signals while it lives (on the calling thread, which
// must be the only one), so that a file can be created and registered as one step.
class InterruptsHeld {
  public:
    InterruptsHeld();
    ~InterruptsHeld();
    InterruptsHeld(const InterruptsHeld&) = delete;
    InterruptsHeld& operator=(const InterruptsHeld&) = delete;
};

}  // namespace vantrel::crash_guard
