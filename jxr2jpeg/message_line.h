// The one-line failure message of vantrel-convert on standard error, "<input>: <problem>",
// written by the converter and read back by the window's conversion run.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace vantrel {

// The program's name, as it starts a message about the command line.
inline constexpr std::string_view kConverterProgramName = "vantrel-convert";

// The text with each control character shown as "?", so a message stays on one line.
std::string printableText(std::string_view text);

// "<input>: <problem>", both printable.
std::string messageLine(std::string_view inputName, std::string_view problem);

// The problem of a message line: the line without the names it starts with. Each name is
// tried in the given order and removed with its ": " when the line starts so and goes on
// after it.
std::string problemOf(std::string_view line, std::initializer_list<std::string_view> names);

}  // namespace vantrel
