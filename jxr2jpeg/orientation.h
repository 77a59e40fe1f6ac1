// Maps output pixels back to stored pixels for the eight stored orientations.
#pragma once

#include <cstdint>

#include "jxr_decoder.h"

namespace vantrel {

struct OrientedSize {
    std::uint32_t width;
    std::uint32_t height;
};

inline bool swapsSides(Orientation o) {
    return static_cast<int>(o) >= 4;
}

inline OrientedSize orientedSize(Orientation o, std::uint32_t width, std::uint32_t height) {
    return swapsSides(o) ? OrientedSize{height, width} : OrientedSize{width, height};
}

// A rectangle of the stored picture.
struct StoredStrip {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// The stored pixels that output rows [y, y + count) come from: whole stored rows, or whole
// stored columns when the orientation turns the picture.
StoredStrip stripFor(Orientation o, std::uint32_t width, std::uint32_t height, std::uint32_t y,
                     std::uint32_t count);

// Copies output row `y` of the oriented picture into `row`, from `pixels`: the stored pixels
// of `strip` (3 bytes a pixel, strip.width pixels a row), which must be stripFor() of a range
// holding y. `width` and `height` are the stored picture's. jxrlib's order: rotate clockwise
// first, then flip.
void orientedRow(Orientation o, const std::uint8_t* pixels, const StoredStrip& strip,
                 std::uint32_t width, std::uint32_t height, std::uint32_t y, std::uint8_t* row);

}  // namespace vantrel
