/*
 * Turns the converter's command line into an Args value and builds its help text, both from one
 * table of options. Each entry holds a name, a value placeholder that is empty for flags, help
 * text, a function that writes the value into Args, and a flag for options that shape the picture.
 * parseArgs looks up each argument through findOption, which also resolves the aliases -h,
 * --recursive and --jobs, applies it, and copies picture options verbatim into pictureOptions. It
 * then checks how the options combine. Any rejected argument throws ConvertError with
 * ExitCode::Usage through usage, so a caller gets either a finished Args or that exception.
 */
#include "args.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "error.h"

namespace vantrel {
namespace {

// Never returns, so the parsers below can fall through past a failed check without a return.
[[noreturn]] void usage(const std::string& what) {
    throw ConvertError(ExitCode::Usage, what);
}

// from_chars accepts a leading '-' but not '+' or spaces: "-3" parses and fails q < 0, while "+3"
// and " 3" fail outright. The whole string must be consumed, so "80%" is rejected. "0" becomes 1,
// "100" stays 100, and "101" is reported as too high.
int parseQuality(std::string_view v) {
    int q = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), q);
    if (v.empty() || ec != std::errc() || end != v.data() + v.size() || q < 0) {
        usage("-q takes a whole number from 0 to 100, not \"" + std::string(v) + "\"");
    }
    if (q > 100) {
        usage("-q takes a whole number from 0 to 100; " + std::string(v) + " is too high");
    }
    return std::max(q, 1);
}

// std::isfinite is needed because from_chars accepts "inf" and "nan", and a NaN would pass both
// range comparisons. Bounds are inclusive. std::to_string prints floats with six decimals, so the
// message reads "from 0.010000 to 65504.000000".
float parsePositive(std::string_view option, std::string_view v, float lo, float hi) {
    float f = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), f);
    if (v.empty() || ec != std::errc() || end != v.data() + v.size() || !std::isfinite(f) ||
        f < lo || f > hi) {
        usage(std::string(option) + " takes a number from " + std::to_string(lo) + " to " +
              std::to_string(hi) + ", not \"" + std::string(v) + "\"");
    }
    return f;
}

// Same checks for whole numbers with inclusive bounds: "-j 0" and "-j 1025" are rejected.
int parseCount(std::string_view option, std::string_view v, int lo, int hi) {
    int n = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (v.empty() || ec != std::errc() || end != v.data() + v.size() || n < lo || n > hi) {
        usage(std::string(option) + " takes a whole number from " + std::to_string(lo) + " to " +
              std::to_string(hi) + ", not \"" + std::string(v) + "\"");
    }
    return n;
}

// Repeating the same choice is accepted. Giving --replace and --keep-both in either order fails on
// the second one.
void chooseExisting(Args& a, Existing existing) {
    if (a.existingChosen && a.existing != existing) {
        usage("--replace and --keep-both exclude each other");
    }
    a.existing = existing;
    a.existingChosen = true;
}

// apply receives an empty view for flags. Options marked picture are also copied, by name and
// value, into Args::pictureOptions.
struct Option {
    std::string_view name;
    std::string_view value;  // empty for flags
    std::string_view help;
    void (*apply)(Args&, std::string_view);
    bool picture = false;  // shapes the picture: handed on to each file's converter
};

// Table order is the order of the help text. The six entries with picture set are -q, --hdr-peak,
// --pq-white, --sdr-white, --no-gain-map and --memory-budget.
const std::array kOptions = {
    Option{"-q", "N", "JPEG quality 1-100 (0 counts as 1); default %Q",
           [](Args& a, std::string_view v) { a.convert.quality = parseQuality(v); }, true},
    Option{"-o", "OUTPUT",
           "the JPEG file to create, or the folder for the JPEGs when it ends in a separator or "
           "when several inputs, -r or --watch are given (made when missing); taken literally. "
           "Without -o each JPEG is written beside its source",
           [](Args& a, std::string_view v) { a.output = v; }},
    Option{"-out", "FORMAT", "output format: only jpeg",
           [](Args&, std::string_view v) {
               // The value is only checked and nothing is stored; "jpg" is accepted as well.
               if (v != "jpeg" && v != "jpg") {
                   usage("-out knows only jpeg, not \"" + std::string(v) + "\"");
               }
           }},
    Option{"-truecolors", "", "accepted; the output is always 8-bit RGB",
           [](Args&, std::string_view) {}},
    Option{"-r", "",
           "convert the JPEG XR files (.jxr, .wdp, .hdp) in the folders given, and below them; "
           "the tree below each folder is kept inside the output folder",
           [](Args& a, std::string_view) { a.recursive = true; }},
    Option{"-j", "N",
           "convert N files at once; default: one per core, fewer when the available memory "
           "holds fewer converters of 300 MB (VANTREL_JOBS caps it)",
           [](Args& a, std::string_view v) { a.jobs = parseCount("-j", v, 1, 1024); }},
    Option{"--watch", "FOLDER",
           "watch FOLDER (and the folders below it with -r, also those made later) and convert "
           "each JPEG XR file that comes into it once it is whole: closed after writing or moved "
           "in, or, for a file that comes without a word from the system (network shares), "
           "when its size and time stay the same for two seconds. The files already there are "
           "converted first. Runs until stopped (see \"Watching a folder\" below)",
           [](Args& a, std::string_view v) {
               // A second --watch is rejected here. The folder joins inputs, so the later input
               // checks cover it too.
               if (a.watch) {
                   usage("--watch takes one folder");
               }
               a.watch = true;
               a.inputs.emplace_back(v);
           }},
    Option{"--new-only", "",
           "with --watch: leave the files already in the folder alone, convert only those that "
           "come",
           [](Args& a, std::string_view) { a.onlyNew = true; }},
    Option{"--replace", "",
           "replace an existing JPEG; the old file stays whole until the new one is complete. "
           "Without --replace or --keep-both, one file with -o fails (status 6) and many files "
           "are skipped when their JPEG exists",
           [](Args& a, std::string_view) { chooseExisting(a, Existing::Replace); }},
    Option{"--keep-both", "",
           "keep an existing JPEG and write the new one as \"NAME (2).jpg\", \"NAME (3).jpg\"... "
           "(the first free number)",
           [](Args& a, std::string_view) { chooseExisting(a, Existing::KeepBoth); }},
    Option{"--keep-date", "",
           "give each JPEG its source's modification time; the default with several inputs, "
           "-r or --watch",
           [](Args& a, std::string_view) { a.keepDate = true; }},
    Option{"--no-keep-date", "", "the JPEG is dated when it is written",
           [](Args& a, std::string_view) { a.keepDate = false; }},
    Option{"--hdr-peak", "LEVEL",
           "HDR level (1.0 = SDR white) shown as white; default: measured from the image",
           [](Args& a, std::string_view v) {
               a.convert.hdrPeak = parsePositive("--hdr-peak", v, 0.01F, 65504.0F);
           },
           true},
    Option{"--pq-white", "NITS",
           "brightness of PQ (32bppRGB101010) content shown as SDR white, or auto; default "
           "auto, as for --sdr-white",
           [](Args& a, std::string_view v) {
               // "auto" is stored as 0. Any other value must lie between 10 and 10000.
               a.convert.pqWhiteNits =
                   v == "auto" ? 0.0F : parsePositive("--pq-white", v, 10.0F, 10000.0F);
           },
           true},
    Option{"--sdr-white", "NITS",
           "brightness of SDR white in scRGB images (80 = 1.0), or auto; default auto: "
           "Windows HDR captures are recognised by their SDR content, others use 203 (or their "
           "brightest level, when lower)",
           [](Args& a, std::string_view v) {
               a.convert.sdrWhiteNits =
                   v == "auto" ? 0.0F : parsePositive("--sdr-white", v, 10.0F, 10000.0F);
           },
           true},
    Option{"--no-gain-map", "",
           "write a plain JPEG even for HDR images (no gain map for HDR displays)",
           [](Args& a, std::string_view) { a.convert.gainMap = false; }, true},
    Option{"--memory-budget", "MB",
           "memory for JPEG coefficients and an HDR picture's decoded data; beyond it, Huffman "
           "tables are optimised in a streamed second pass and HDR pictures decoded twice; "
           "default 40",
           [](Args& a, std::string_view v) {
               // The parsed number is truncated toward zero: "40.9" gives 40 and "0.5" gives 0.
               a.convert.memoryBudgetMb =
                   static_cast<int>(parsePositive("--memory-budget", v, 0.0F, 1000000.0F));
           },
           true},
    Option{"--thumbnail", "SIZE",
           "write a PNG thumbnail of at most SIZE x SIZE pixels to OUTPUT instead of a JPEG "
           "(replacing OUTPUT), as file managers ask for; one input",
           [](Args& a, std::string_view v) {
               a.thumbnailSize = parseCount("--thumbnail", v, 1, 4096);
           }},
    Option{"--help", "", "show this help and exit",
           [](Args& a, std::string_view) { a.help = true; }},
    Option{"--version", "", "show the version and exit",
           [](Args& a, std::string_view) { a.version = true; }},
};

// kHelpIndent is the column where help text starts and continues. kHelpWidth is the longest line,
// except when a single word is longer.
constexpr std::size_t kHelpIndent = 20;
constexpr std::size_t kHelpWidth = 92;

// `first` then `words`, broken into lines of kHelpWidth; later lines indented to kHelpIndent.
std::string wrapped(std::string first, std::string_view words) {
    // lineHasWord starts false, so the first word always joins `first` even past the width, and no
    // word is ever split. A break happens only before a word that would push a line already
    // holding words past kHelpWidth, counting its separating space.
    std::string text;
    std::string line = std::move(first);
    bool lineHasWord = false;
    while (!words.empty()) {
        const auto space = words.find(' ');
        const std::string_view word = words.substr(0, space);
        // Without a further space the rest is the last word. Two spaces in a row give an empty
        // word, which adds one extra space.
        words.remove_prefix(space == std::string_view::npos ? words.size() : space + 1);
        if (lineHasWord && line.size() + 1 + word.size() > kHelpWidth) {
            text += line + "\n";
            line.assign(kHelpIndent, ' ');
            lineHasWord = false;
        }
        if (lineHasWord) {
            line += ' ';
        }
        line += word;
        lineHasWord = true;
    }
    return text + line + "\n";
}

// Maps the aliases to their table names first. The pointer returned points into the static table,
// or is null for an unknown name.
const Option* findOption(std::string_view name) {
    if (name == "-h") {
        name = "--help";
    } else if (name == "--recursive") {
        name = "-r";
    } else if (name == "--jobs") {
        name = "-j";
    }
    const auto* it = std::find_if(kOptions.begin(), kOptions.end(),
                                  [&](const Option& o) { return o.name == name; });
    return it == kOptions.end() ? nullptr : it;
}

}  // namespace

// Only Windows treats a backslash as a separator; elsewhere it is an ordinary character in a name.
bool endsInSeparator(std::string_view path) {
#ifdef _WIN32
    return path.ends_with('/') || path.ends_with('\\');
#else
    return path.ends_with('/');
#endif
}

// True for exactly one input with -o naming a file, without -r or --watch. An -o ending in a
// separator names a folder, so "out/" is not this form.
bool isOneFile(const Args& args) {
    return args.inputs.size() == 1 && !args.output.empty() && !endsInSeparator(args.output) &&
           !args.recursive && !args.watch;
}

Args parseArgs(std::span<const std::string_view> args) {
    Args a;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // After "--" every argument is an input, even "--help" or "-r".
        if (optionsEnded) {
            a.inputs.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // While no input has been seen, the last argument is taken as the input whatever it looks
        // like, unless it is --help, -h or --version. So "-o a.jpg -x.jxr" gives the input
        // "-x.jxr" instead of an unknown-option error, and "-o a.jpg -r" gives the input "-r"
        // instead of setting recursive.
        const bool last = i + 1 == args.size();
        const Option* option = findOption(arg);
        // The one-file form put its input last, whatever it looked like.
        if (last && a.inputs.empty() &&
            (option == nullptr || !option->value.empty() ||
             (arg != "--help" && arg != "-h" && arg != "--version"))) {
            a.inputs.emplace_back(arg);
            break;
        }
        if (option == nullptr) {
            // A lone "-" is not taken as an option and becomes an input.
            if (arg.size() > 1 && arg.front() == '-') {
                usage("unknown option \"" + std::string(arg) + "\"");
            }
            a.inputs.emplace_back(arg);
            continue;
        }
        std::string_view value;
        if (!option->value.empty()) {
            if (last) {
                usage(std::string(arg) + " needs a value");
            }
            // The next argument is taken as the value even when it starts with a dash: "-o -q"
            // sets the output to "-q".
            value = args[++i];
        }
        option->apply(a, value);
        // Records the table name, not the alias typed, followed by the value as given: "-q 80"
        // adds "-q" and "80", and "--sdr-white auto" adds "auto" unchanged.
        if (option->picture) {
            a.pictureOptions.emplace_back(option->name);
            if (!option->value.empty()) {
                a.pictureOptions.emplace_back(value);
            }
        }
    }
    // --help and --version skip every check below, so neither needs an input.
    if (a.help || a.version) {
        return a;
    }
    // An empty string given as an input, such as "", is rejected like a missing one.
    if (a.inputs.empty() ||
        std::any_of(a.inputs.begin(), a.inputs.end(), [](const auto& s) { return s.empty(); })) {
        usage("no input file given");
    }
    if (a.watch && a.inputs.size() != 1) {
        usage("--watch takes one folder and no other inputs");
    }
    if (a.onlyNew && !a.watch) {
        usage("--new-only goes with --watch");
    }
    // --thumbnail needs the same shape as the one-file form, except that -r and --watch are named
    // here directly.
    if (a.thumbnailSize > 0 && (a.inputs.size() != 1 || a.output.empty() || a.recursive ||
                                a.watch || endsInSeparator(a.output))) {
        usage("--thumbnail makes one PNG: give one input and -o naming the file");
    }
    return a;
}

// Assembles the usage header, one wrapped entry per option in table order, the picture notes, the
// exit-status table from kExitCodes, and the sections on reporting and watching.
std::string helpText() {
    std::string text =
        "Usage: vantrel-convert [OPTIONS] INPUT...\n"
        "Converts JPEG XR images (.jxr, .wdp, .hdp, recognised by content) into JPEG files.\n"
        "Options may come anywhere; -- ends them, so that inputs whose names start with a dash\n"
        "can follow. One input with -o naming a file is converted by this process, with the\n"
        "exit status below. Any other command converts each file in a process of its own,\n"
        "several at once: a file whose JPEG exists is skipped unless --replace or --keep-both\n"
        "is given, inputs that would share a JPEG get numbered names (\"NAME (2).jpg\"), a\n"
        "terminal shows a progress line, and a summary (converted, skipped, failed with the\n"
        "reasons) closes the run.\n\nOptions:\n";
    for (const Option& o : kOptions) {
        std::string left = "  " + std::string(o.name);
        if (!o.value.empty()) {
            left += " " + std::string(o.value);
        }
        // Pads the name and its value to column kHelpIndent, keeping at least two spaces. "  -q N"
        // (6 characters) grows to 20, while "  --memory-budget MB" (20) grows to 22.
        left.resize(std::max<std::size_t>(left.size() + 2, kHelpIndent), ' ');
        std::string help(o.help);
        // Only the first "%Q" is replaced, with the default quality.
        if (const auto at = help.find("%Q"); at != std::string::npos) {
            help.replace(at, 2, std::to_string(kDefaultQuality));
        }
        text += wrapped(left, help);
    }
    text +=
        "\nPictures:\n"
        "  Every pixel format becomes 8-bit sRGB. Transparent areas are shown over white.\n"
        "  Half float, float, fixed point and RGBE images are linear scRGB (1.0 = 80 nits);\n"
        "  brighter highlights are rolled off smoothly to white instead of being clipped, and\n"
        "  bright colours keep their hue. Windows composes SDR content of HDR screenshots at\n"
        "  its SDR brightness setting (commonly 2.5 to 3.0 in scRGB) and does not record it:\n"
        "  a half or single float image with a large area of neutral pixels at one level\n"
        "  between 1.0 and 6.25 and greys on the sRGB steps below it, or with many grey\n"
        "  levels that all sit on the steps of one such level, is taken as such a capture, and\n"
        "  that level becomes SDR white. Other HDR images, PQ ones included, take 203 nits\n"
        "  (the BT.2408 reference white) as SDR white, or their brightest level where that is\n"
        "  lower, so images within 0..1 are never rescaled. --sdr-white and --pq-white set it.\n"
        "  32bppRGB101010 images with a PQ (ST 2084) ICC profile, as HDR game and console\n"
        "  captures carry, are read as BT.2100 PQ with BT.2020 primaries; without one they\n"
        "  hold plain sRGB-coded 10-bit values.\n"
        "  HDR images that go beyond SDR white get a gain map (Ultra HDR layout with ISO\n"
        "  21496-1 metadata): viewers without HDR show the JPEG as usual, HDR displays show the\n"
        "  highlights; --no-gain-map leaves it out.\n"
        "  16-bit integer images are read as sRGB-coded like 8-bit ones. The stored\n"
        "  orientation is applied; ICC (SDR only), EXIF, XMP and resolution are kept.\n"
        "\nExit status:\n";
    // Each exit code is listed with its number and meaning, in the order of kExitCodes.
    for (const ExitCodeMeaning& m : kExitCodes) {
        text += "  " + std::to_string(static_cast<int>(m.code)) + "  " + std::string(m.help) + "\n";
    }
    text +=
        "  These are the one-file form's. Any other form exits with 0 when no file failed\n"
        "  (skipped files included), with a failure's status above when every failed file\n"
        "  failed alike, with 1 when they failed for different reasons, and with 128 plus the\n"
        "  signal's number when an interrupt stopped it (the files being converted finish or\n"
        "  are left out whole; no further file starts).\n"
        "On failure one line on standard error names the file and the problem.\n"
        "\nReport:\n"
        "  With --replace or --keep-both, the one-file form says on standard output, when it\n"
        "  succeeds, where the JPEG went: one line \"written: PATH\" (no file had that name) or\n"
        "  \"replaced: PATH\" (a file of that name was replaced), PATH being OUTPUT or its\n"
        "  numbered form, as bytes up to the last newline. Nothing else goes to standard output.\n"
        "  Any other form writes its summary there; --watch also writes \"Watching: FOLDER\"\n"
        "  once the folder is watched, and a line for each file as it is converted\n"
        "  (\"Converted: SOURCE -> JPEG\") or skipped (\"Skipped: SOURCE: REASON\").\n"
        "\nWatching a folder:\n"
        "  vantrel-convert --watch FOLDER -o OUTPUT/ [-r] [OPTIONS] converts what comes into\n"
        "  FOLDER until it is stopped: SIGINT or SIGTERM (Ctrl+C on Windows) let the files\n"
        "  being converted finish (an interrupt from the terminal stops them too), start no\n"
        "  other, write the summary and exit with the status above, as if nothing had been\n"
        "  interrupted: 0 when no file failed. A file is converted once per name, size and\n"
        "  modification time in one run: one that changes later counts as a new file, and\n"
        "  its JPEG exists then (skipped unless --replace or --keep-both). The folder is also\n"
        "  looked at every five seconds, for files that come without events. When the folder\n"
        "  itself goes away the run ends as a stop does, with status 3.\n"
        "  To convert a capture folder from login on, as a systemd user service, save this as\n"
        "  ~/.config/systemd/user/vantrel-watch.service:\n"
        "      [Unit]\n"
        "      Description=Convert new JPEG XR captures to JPEG\n"
        "      [Service]\n"
        "      ExecStart=/usr/bin/vantrel-convert --watch %h/Pictures/Captures -r -o "
        "%h/Pictures/JPEG/\n"
        "      KillMode=mixed\n"
        "      Restart=on-failure\n"
        "      [Install]\n"
        "      WantedBy=default.target\n"
        "  then run: systemctl --user daemon-reload; systemctl --user enable --now\n"
        "  vantrel-watch.service. KillMode=mixed sends the stop request to vantrel-convert\n"
        "  alone, so that the files being converted finish; journalctl --user -u vantrel-watch\n"
        "  shows what it did.\n";
    return text;
}

}  // namespace vantrel
