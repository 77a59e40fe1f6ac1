// The whole program behind the platform's entry point: arguments in (UTF-8, without the
// program name), exit status out. See args.cpp for the command line and exit_codes.h for the
// exit status.
#pragma once

#include <span>
#include <string_view>

namespace vantrel {

int runProgram(std::span<const std::string_view> args);

}  // namespace vantrel
