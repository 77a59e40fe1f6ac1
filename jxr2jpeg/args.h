// The command line of vantrel-convert: one struct, one table of options, one validation step.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "convert.h"

namespace vantrel {

struct Args {
    ConvertOptions convert;
    std::string input;
    std::string output;
    bool help = false;
    bool version = false;
};

// Parses argv[1..]. INPUT is the last argument (or the one after "--"), whatever it looks
// like. Throws ConvertError(Usage) with the problem in words.
Args parseArgs(std::span<const std::string_view> args);

std::string helpText();

}  // namespace vantrel
