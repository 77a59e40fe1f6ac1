#include "orientation.h"

#include <cstring>

namespace vantrel {
namespace {

bool rotates(Orientation o) {
    return (static_cast<unsigned>(o) & 4U) != 0;
}
bool flipsH(Orientation o) {
    return (static_cast<unsigned>(o) & 2U) != 0;
}
bool flipsV(Orientation o) {
    return (static_cast<unsigned>(o) & 1U) != 0;
}

}  // namespace

StoredStrip stripFor(Orientation o, std::uint32_t width, std::uint32_t height, std::uint32_t y,
                     std::uint32_t count) {
    const OrientedSize out = orientedSize(o, width, height);
    // Rows of the rotated (not yet flipped) picture.
    const std::uint32_t first = flipsV(o) ? out.height - y - count : y;
    if (rotates(o)) {  // rotated row r is stored column r
        return {first, 0, count, height};
    }
    return {0, first, width, count};
}

void orientedRow(Orientation o, const std::uint8_t* pixels, const StoredStrip& strip,
                 std::uint32_t width, std::uint32_t height, std::uint32_t y, std::uint8_t* row) {
    const OrientedSize out = orientedSize(o, width, height);
    const std::uint32_t ry = flipsV(o) ? out.height - 1 - y : y;  // row in the rotated picture
    for (std::uint32_t x = 0; x < out.width; ++x) {
        const std::uint32_t rx = flipsH(o) ? out.width - 1 - x : x;
        std::uint32_t sx = rx;
        std::uint32_t sy = ry;
        if (rotates(o)) {  // clockwise: rotated (rx, ry) came from stored (ry, height - 1 - rx)
            sx = ry;
            sy = height - 1 - rx;
        }
        const std::size_t at =
            static_cast<std::size_t>(sy - strip.y) * strip.width + (sx - strip.x);
        std::memcpy(row + 3 * static_cast<std::size_t>(x), pixels + 3 * at, 3);
    }
}

}  // namespace vantrel
