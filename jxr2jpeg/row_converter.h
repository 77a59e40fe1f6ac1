// One decoded row of any pixel format to 8-bit sRGB: the JPEG's rows and the thumbnail's.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "gain_map.h"
#include "hdr_pass.h"
#include "pixel_format.h"
#include "pixels.h"
#include "tone_map.h"

namespace vantrel {

// 32bppRGB101010 is BT.2100 PQ when the profile says so, as in console captures; without
// such a profile the bits hold plain sRGB-coded values, as in the format's conformance files.
PixelFormat effectiveFormat(PixelFormat format, std::span<const std::uint8_t> icc);

// Converts one decoded row to 8-bit RGB.
class RowConverter {
  public:
    RowConverter(const PixelFormat& format, const RowDecodeOptions& decode, const HdrLevels& hdr,
                 const ToneMapper& curve, std::uint32_t width, GainMapBuilder* gainMap)
        : format_(format),
          decode_(decode),
          whiteScale_(hdr.whiteScale),
          toneMapper_(curve),
          gainMap_(gainMap),
          rgba_(4 * static_cast<std::size_t>(width)) {}

    void convert(const std::uint8_t* src, std::uint32_t width, std::uint32_t y, std::uint8_t* rgb);

  private:
    PixelFormat format_;
    RowDecodeOptions decode_;
    float whiteScale_;
    ToneMapper toneMapper_;
    GainMapBuilder* gainMap_;
    std::vector<float> rgba_;
};

}  // namespace vantrel
