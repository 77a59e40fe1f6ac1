// Writes JPEG XR test images with jxrlib's encoder, in any pixel format the decoder reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vantrel::test {

struct JxrFixture {
    std::string
        format;  // jxrlib's name without the GUID_PKPixelFormat prefix, e.g. "64bppRGBAHalf"
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;  // rows in the format's own layout, tightly packed
    int alphaMode = 2;                 // 2 planar, 3 interleaved (formats with alpha only)
    int orientation = 0;               // 0..7 in jxrlib's order
    int quantization = 1;              // 1 = lossless
    bool blackIsOne = false;           // BlackWhite only: which bit value is black
    std::vector<std::uint8_t> icc;
    std::vector<std::uint8_t> xmp;
};

// Returns false (and leaves no file) when jxrlib refuses.
bool writeJxr(const std::string& path, const JxrFixture& fixture);

// A window of a picture, in the picture's pixels.
struct JxrWindow {
    std::uint32_t left = 0;
    std::uint32_t top = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// Writes the fixture, then keeps only `window` of it by jxrlib's compressed-domain transcode,
// which stores the picture's margins in the codestream (windowing). False when jxrlib refuses.
bool writeWindowedJxr(const std::string& path, const JxrFixture& fixture, const JxrWindow& window);

// A 4000 x 3000 RGB picture: long enough to convert for a signal to meet it midway, and beyond
// the default memory budget, so its optimal Huffman tables take the streamed pass.
JxrFixture largeRgbPicture();

// Bytes per row of a format at a width.
std::size_t jxrRowBytes(const std::string& format, std::uint32_t width);

}  // namespace vantrel::test
