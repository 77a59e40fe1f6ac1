// Row conversion from the decoder's pixel layout to float RGBA, and alpha compositing.
#pragma once

#include <cstdint>

#include "pixel_format.h"

namespace vantrel {

struct RowDecodeOptions {
    bool blackWhiteInverted = false;
    float pqWhiteNits = 203.0F;  // 32bppRGB101010 is read as BT.2100 PQ; this level becomes 1.0
};

// Converts `width` pixels to RGBA floats (4 per pixel). Colour is sRGB-coded 0..1 for the
// formats that are not linear() and linear scRGB for the others; alpha is 0..1 (1 when absent).
void decodeRow(const PixelFormat& format, const RowDecodeOptions& options, const std::uint8_t* src,
               std::uint32_t width, float* rgba);

// Puts the pixels over opaque white, in whatever space the values are in: the caller picks it.
void compositeOverWhite(float* rgba, std::uint32_t width, bool premultiplied);

// Rounds sRGB-coded RGBA floats to 8-bit RGB.
void quantizeCoded(const float* rgba, std::uint32_t width, std::uint8_t* rgb);

}  // namespace vantrel
