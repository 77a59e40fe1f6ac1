// Writes small JPEG XR pictures of every pixel format the decoder reads, lossless and lossy, with
// planar and interleaved alpha, as seeds for the fuzzer and the damaged-file check:
//   vantrel_fuzz_seeds FOLDER
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "jxr_fixture.h"

namespace {

const char* const kFormats[] = {
    "BlackWhite",
    "8bppGray",
    "16bppGray",
    "16bppGrayFixedPoint",
    "16bppGrayHalf",
    "32bppGrayFixedPoint",
    "32bppGrayFloat",
    "24bppRGB",
    "24bppBGR",
    "32bppRGB",
    "32bppBGR",
    "48bppRGB",
    "48bppRGBFixedPoint",
    "48bppRGBHalf",
    "64bppRGBFixedPoint",
    "64bppRGBHalf",
    "96bppRGBFixedPoint",
    "96bppRGBFloat",
    "128bppRGBFixedPoint",
    "128bppRGBFloat",
    "32bppBGRA",
    "32bppRGBA",
    "64bppRGBA",
    "64bppRGBAFixedPoint",
    "64bppRGBAHalf",
    "128bppRGBAFixedPoint",
    "128bppRGBAFloat",
    "32bppPBGRA",
    "32bppPRGBA",
    "64bppPRGBA",
    "128bppPRGBAFloat",
    "16bppRGB555",
    "16bppRGB565",
    "32bppRGB101010",
    "32bppRGBE",
    "32bppCMYK",
    "40bppCMYKAlpha",
    "64bppCMYK",
    "80bppCMYKAlpha",
};

bool hasAlpha(const std::string& f) {
    return f.find("RGBA") != std::string::npos || f.find("BGRA") != std::string::npos ||
           f.find("Alpha") != std::string::npos;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: vantrel_fuzz_seeds FOLDER\n", stderr);
        return 2;
    }
    const std::string folder = argv[1];
    std::mt19937 random(20261213);
    int written = 0;
    for (const char* name : kFormats) {
        const std::string format = name;
        for (const int quantization : {1, 24}) {
            for (const int alphaMode : {2, 3}) {
                if (alphaMode == 3 && !hasAlpha(format)) {
                    continue;
                }
                vantrel::test::JxrFixture f;
                f.format = format;
                f.width = 37;  // parts of macroblocks on both sides
                f.height = 35;
                f.quantization = quantization;
                f.alphaMode = alphaMode;
                f.orientation = static_cast<int>(random() % 8);
                const std::size_t bytes = vantrel::test::jxrRowBytes(format, f.width) * f.height;
                f.pixels.resize(bytes);
                // A gradient under a little noise: smooth enough to code small, varied enough
                // to reach every coefficient path.
                for (std::size_t i = 0; i < bytes; ++i) {
                    f.pixels[i] = static_cast<std::uint8_t>((i * 7) / 5 + random() % 16);
                }
                const std::string path = folder + "/" + format + "-q" +
                                         std::to_string(quantization) + "-a" +
                                         std::to_string(alphaMode) + ".jxr";
                if (vantrel::test::writeJxr(path, f)) {
                    ++written;
                } else {
                    std::fprintf(stderr, "jxrlib refused %s\n", path.c_str());
                }
            }
        }
    }
    std::printf("%d seeds in %s\n", written, folder.c_str());
    return written > 0 ? 0 : 1;
}
