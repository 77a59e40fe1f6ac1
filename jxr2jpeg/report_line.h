// What vantrel-convert's one-file form says on standard output when it succeeds with --replace
// or --keep-both, read back by the window's conversion run: exactly one of these prefixes, then
// the path of the JPEG written (OUTPUT, or its numbered form "NAME (2).jpg"), as bytes, up to
// the last newline of the output. Nothing else is written to standard output.
#pragma once

#include <string_view>

namespace vantrel {

inline constexpr std::string_view kReportWritten = "written: ";  // no file had that name
inline constexpr std::string_view kReportReplaced =
    "replaced: ";  // a file of that name was replaced

}  // namespace vantrel
