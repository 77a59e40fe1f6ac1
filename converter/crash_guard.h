// Turns a crash inside the decoder into the "damaged" exit: removes the temporary output file,
// writes the one prepared line and exits with ExitCode::Damaged. Only async-signal-safe work.
#pragma once

#include <string_view>

namespace vantrel::crash_guard {

// `line` (the whole message, newline included) goes to `fd` if a crash happens.
void install(std::string_view line, int fd);

// The temporary file to remove on a crash; nullptr when there is none.
void setTemporaryFile(const char* path);

}  // namespace vantrel::crash_guard
