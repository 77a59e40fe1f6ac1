// Exit status of vantrel-convert. The conversion run reads these, so their values never change.
// The converter's help and its messages are made from the one list below.
#pragma once

#include <array>
#include <string_view>

namespace vantrel {

enum class ExitCode : int {
    Ok = 0,
    Usage = 2,
    InputUnreadable = 3,
    NotJxr = 4,
    Damaged = 5,
    OutputExists = 6,
    OutputUnwritable = 7,
    TooLarge = 8,
};

struct ExitCodeMeaning {
    ExitCode code;
    std::string_view help;     // the line of the help's "Exit status" list
    std::string_view message;  // the sentence shown when no more precise wording exists
};

inline constexpr std::array kExitCodes = {
    ExitCodeMeaning{ExitCode::Ok, "the JPEG was written", "converted"},
    ExitCodeMeaning{ExitCode::Usage, "usage error", "the command line is not valid"},
    ExitCodeMeaning{ExitCode::InputUnreadable, "the input file is missing or cannot be read",
                    "the file cannot be read"},
    ExitCodeMeaning{ExitCode::NotJxr, "the input is not a JPEG XR image",
                    "the file is not a JPEG XR image"},
    ExitCodeMeaning{ExitCode::Damaged,
                    "the image is damaged or uses a feature this converter does not support",
                    "the file is damaged or uses a feature this converter does not support"},
    ExitCodeMeaning{ExitCode::OutputExists, "the output file already exists (it is left untouched)",
                    "the output file already exists"},
    ExitCodeMeaning{ExitCode::OutputUnwritable, "the output file cannot be written",
                    "the output file cannot be written"},
    ExitCodeMeaning{ExitCode::TooLarge,
                    "the image is too large to convert, or for the memory available",
                    "the image is too large to convert"},
};

constexpr const char* exitCodeMessage(ExitCode code) {
    for (const ExitCodeMeaning& m : kExitCodes) {
        if (m.code == code) {
            return m.message.data();
        }
    }
    return "unknown error";
}

}  // namespace vantrel
