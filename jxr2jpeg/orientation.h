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

// Copies output row `y` of the oriented picture from `stored` (3 bytes a pixel, rows of
// `width` pixels, `height` rows) into `row`. jxrlib's order: rotate clockwise first, then flip.
void orientedRow(Orientation o, const std::uint8_t* stored, std::uint32_t width,
                 std::uint32_t height, std::uint32_t y, std::uint8_t* row);

}  // namespace vantrel
