// The one exception type of the converter: an exit code plus the words shown to the user.
#pragma once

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

// The user-facing sentence for each failure kind, used when no more precise wording exists.
inline const char* defaultMessage(ExitCode code) {
    switch (code) {
        case ExitCode::Ok:
            return "converted";
        case ExitCode::Usage:
            return "the command line is not valid";
        case ExitCode::InputUnreadable:
            return "the file cannot be read";
        case ExitCode::NotJxr:
            return "the file is not a JPEG XR image";
        case ExitCode::Damaged:
            return "the file is damaged or uses a feature this converter does not support";
        case ExitCode::OutputExists:
            return "the output file already exists";
        case ExitCode::OutputUnwritable:
            return "the output file cannot be written";
        case ExitCode::TooLarge:
            return "the image is too large to convert";
    }
    return "unknown error";
}

}  // namespace vantrel
