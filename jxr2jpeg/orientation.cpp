#include "orientation.h"

#include <cstring>

namespace vantrel {

void orientedRow(Orientation o, const std::uint8_t* stored, std::uint32_t width,
                 std::uint32_t height, std::uint32_t y, std::uint8_t* row) {
    const auto bits = static_cast<unsigned>(o);
    const bool rotate = (bits & 4U) != 0;
    const bool flipH = (bits & 2U) != 0;
    const bool flipV = (bits & 1U) != 0;
    const OrientedSize out = orientedSize(o, width, height);
    const std::uint32_t ry = flipV ? out.height - 1 - y : y;  // row in the rotated picture
    for (std::uint32_t x = 0; x < out.width; ++x) {
        const std::uint32_t rx = flipH ? out.width - 1 - x : x;
        std::uint32_t sx = rx;
        std::uint32_t sy = ry;
        if (rotate) {  // clockwise: rotated (rx, ry) came from stored (ry, height - 1 - rx)
            sx = ry;
            sy = height - 1 - rx;
        }
        std::memcpy(row + 3 * static_cast<std::size_t>(x),
                    stored + 3 * (static_cast<std::size_t>(sy) * width + sx), 3);
    }
}

}  // namespace vantrel
