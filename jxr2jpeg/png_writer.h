// Writes an 8-bit RGB picture as PNG (the thumbnails file managers ask for).
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

namespace vantrel {

// Rows of 3 * width bytes, top to bottom. Throws ConvertError(OutputUnwritable) with libpng's
// reason.
void writePng(std::FILE* out, std::uint32_t width, std::uint32_t height,
              const std::vector<std::uint8_t>& rgb);

}  // namespace vantrel
