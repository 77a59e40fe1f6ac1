// The one exception type of the converter: an exit code plus the words shown to the user.
#pragma once

#include <cerrno>
#include <stdexcept>
#include <string>

#include "exit_codes.h"

namespace vantrel {

class ConvertError : public std::runtime_error {
  public:
    // `what` is the part of the message after "<input file>: ".
    ConvertError(ExitCode code, const std::string& what) : std::runtime_error(what), code_(code) {}
    ExitCode code() const { return code_; }

  private:
    ExitCode code_;
};

// errno's reason why the file call just made failed (0 when the C library gives none).
int fileErrno();

// What the user reads when memory ran out, whichever allocation it was that failed.
inline constexpr const char* kOutOfMemoryMessage =
    "the image is too large for the memory available";

[[noreturn]] inline void throwOutOfMemory() {
    throw ConvertError(ExitCode::TooLarge, kOutOfMemoryMessage);
}

// For a call that failed with `err` (an errno value): ENOMEM is memory running out, whatever
// the call was, and is told as that.
inline void throwIfOutOfMemory(int err) {
    if (err == ENOMEM) {
        throwOutOfMemory();
    }
}

// The user-facing sentence for each failure kind, used when no more precise wording exists.
inline const char* defaultMessage(ExitCode code) {
    return exitCodeMessage(code);
}

}  // namespace vantrel
