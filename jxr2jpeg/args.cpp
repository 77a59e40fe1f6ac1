#include "args.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "error.h"

namespace vantrel {
namespace {

[[noreturn]] void usage(const std::string& what) {
    throw ConvertError(ExitCode::Usage, what);
}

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

struct Option {
    std::string_view name;
    std::string_view value;  // empty for flags
    std::string_view help;
    void (*apply)(Args&, std::string_view);
};

const std::array kOptions = {
    Option{"-q", "N", "JPEG quality 1-100 (0 counts as 1); default %Q",
           [](Args& a, std::string_view v) { a.convert.quality = parseQuality(v); }},
    Option{"-o", "OUTPUT", "the JPEG file to create; taken literally, never replaced",
           [](Args& a, std::string_view v) { a.output = v; }},
    Option{"-out", "FORMAT", "output format: only jpeg",
           [](Args&, std::string_view v) {
               if (v != "jpeg" && v != "jpg") {
                   usage("-out knows only jpeg, not \"" + std::string(v) + "\"");
               }
           }},
    Option{"-truecolors", "", "accepted; the output is always 8-bit RGB",
           [](Args&, std::string_view) {}},
    Option{"--hdr-peak", "LEVEL",
           "HDR level (1.0 = SDR white) shown as white; default: measured from the image",
           [](Args& a, std::string_view v) {
               a.convert.hdrPeak = parsePositive("--hdr-peak", v, 0.01F, 65504.0F);
           }},
    Option{"--pq-white", "NITS",
           "brightness of PQ (32bppRGB101010) content shown as SDR white, or auto; default "
           "auto, as for --sdr-white",
           [](Args& a, std::string_view v) {
               a.convert.pqWhiteNits =
                   v == "auto" ? 0.0F : parsePositive("--pq-white", v, 10.0F, 10000.0F);
           }},
    Option{"--sdr-white", "NITS",
           "brightness of SDR white in scRGB images (80 = 1.0), or auto; default auto: "
           "Windows HDR captures are recognised by their SDR content, others use 203 (or their "
           "brightest level, when lower)",
           [](Args& a, std::string_view v) {
               a.convert.sdrWhiteNits =
                   v == "auto" ? 0.0F : parsePositive("--sdr-white", v, 10.0F, 10000.0F);
           }},
    Option{"--no-gain-map", "",
           "write a plain JPEG even for HDR images (no gain map for HDR displays)",
           [](Args& a, std::string_view) { a.convert.gainMap = false; }},
    Option{"--memory-budget", "MB",
           "memory for JPEG coefficients and an HDR picture's decoded data; beyond it, Huffman "
           "tables are optimised in a streamed second pass and HDR pictures decoded twice; "
           "default 40",
           [](Args& a, std::string_view v) {
               a.convert.memoryBudgetMb =
                   static_cast<int>(parsePositive("--memory-budget", v, 0.0F, 1000000.0F));
           }},
    Option{"--help", "", "show this help and exit",
           [](Args& a, std::string_view) { a.help = true; }},
    Option{"--version", "", "show the version and exit",
           [](Args& a, std::string_view) { a.version = true; }},
};

const Option* findOption(std::string_view name) {
    if (name == "-h") {
        name = "--help";
    }
    const auto* it = std::find_if(kOptions.begin(), kOptions.end(),
                                  [&](const Option& o) { return o.name == name; });
    return it == kOptions.end() ? nullptr : it;
}

}  // namespace

Args parseArgs(std::span<const std::string_view> args) {
    Args a;
    bool haveInput = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--") {
            if (args.size() - i != 2) {
                usage("exactly one input file must follow --");
            }
            a.input = args[i + 1];
            haveInput = true;
            break;
        }
        const bool last = i + 1 == args.size();
        const Option* option = findOption(arg);
        if (last && (option == nullptr || !option->value.empty() ||
                     (arg != "--help" && arg != "-h" && arg != "--version"))) {
            a.input = arg;  // the last argument is the input, even if it starts with a dash
            haveInput = true;
            break;
        }
        if (option == nullptr) {
            usage("unknown option \"" + std::string(arg) + "\"");
        }
        std::string_view value;
        if (!option->value.empty()) {
            // The value may not be the last argument: that one is the input.
            if (i + 2 >= args.size()) {
                usage(std::string(arg) + " needs a value, and the input file must come last");
            }
            value = args[++i];
        }
        option->apply(a, value);
    }
    if (a.help || a.version) {
        return a;
    }
    if (!haveInput || a.input.empty()) {
        usage("no input file given");
    }
    if (a.output.empty()) {
        usage("no output file given (use -o OUTPUT)");
    }
    return a;
}

std::string helpText() {
    std::string text =
        "Usage: vantrel-convert [options] -o OUTPUT INPUT\n"
        "Converts one JPEG XR image (.jxr, .wdp, .hdp, recognised by content) into a JPEG.\n"
        "INPUT is always the last argument; put -- before it if its name could be read as an "
        "option.\n\nOptions:\n";
    for (const Option& o : kOptions) {
        std::string left = "  " + std::string(o.name);
        if (!o.value.empty()) {
            left += " " + std::string(o.value);
        }
        left.resize(std::max<std::size_t>(left.size() + 2, 20), ' ');
        std::string help(o.help);
        if (const auto at = help.find("%Q"); at != std::string::npos) {
            help.replace(at, 2, std::to_string(kDefaultQuality));
        }
        text += left + help + "\n";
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
    for (const ExitCodeMeaning& m : kExitCodes) {
        text += "  " + std::to_string(static_cast<int>(m.code)) + "  " + std::string(m.help) + "\n";
    }
    text += "On failure one line on standard error names the file and the problem.\n";
    return text;
}

}  // namespace vantrel
