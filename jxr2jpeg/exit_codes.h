// Exit status of vantrel-convert. The conversion run reads these, so their values never change.
//
//   0  the JPEG was written
//   2  usage error (unknown option, missing value, quality above 100, ...)
//   3  the input file is missing or cannot be read
//   4  the input is not a JPEG XR image
//   5  the image is damaged or uses a feature the converter does not support
//   6  the output file already exists (it is left untouched)
//   7  the output file cannot be written (folder missing, no permission, disk full, ...)
//   8  the image is too large to convert
#pragma once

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

}  // namespace vantrel
