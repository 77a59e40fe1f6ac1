// The command line of vantrel-convert: one struct, one table of options, one validation step.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "convert.h"

namespace vantrel {

struct Args {
    ConvertOptions convert;
    std::vector<std::string> inputs;
    std::string output;  // empty: each JPEG beside its source
    // The options given that shape the picture, as given: each file's converter gets them.
    std::vector<std::string> pictureOptions;
    Existing existing = Existing::Refuse;
    bool existingChosen = false;   // --replace or --keep-both given
    std::optional<bool> keepDate;  // unset: on for many files, off for one
    bool recursive = false;
    int jobs = 0;  // 0: as many as the machine holds
    bool watch = false;
    bool onlyNew = false;   // --watch leaves the files already there alone
    int thumbnailSize = 0;  // > 0: the PNG thumbnail of one file
    bool help = false;
    bool version = false;
};

// Parses argv[1..]. Options may come anywhere; "--" ends them. The last argument is an input
// whatever it looks like when no input came before it (the one-file form of old). Throws
// ConvertError(Usage) with the problem in words.
Args parseArgs(std::span<const std::string_view> args);

// True for the one-file form: one input and -o naming a file. Its exit status is that
// conversion's; every other form converts through a child process per file.
bool isOneFile(const Args& args);

// True when `path` ends in a folder separator.
bool endsInSeparator(std::string_view path);

std::string helpText();

}  // namespace vantrel
