// Our interface to jxrlib: opens a JPEG XR image held in memory and decodes it in bands of rows.
// jxrlib's headers define min/max and other macros, so only jxr_decoder.cpp includes them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "pixel_format.h"

namespace vantrel {

// Stored orientation, in jxrlib's order: rotation 90 degrees clockwise first, then the flips.
enum class Orientation : std::uint8_t {
    Normal = 0,
    FlipV,
    FlipH,
    FlipVH,
    Rotate90,
    Rotate90FlipV,
    Rotate90FlipH,
    Rotate90FlipVH,
};

struct JxrImageInfo {
    std::uint32_t width = 0;  // as stored, before orientation
    std::uint32_t height = 0;
    PixelFormat format;
    bool blackWhiteInverted = false;  // BlackWhite images whose 0 bits are white
    Orientation orientation = Orientation::Normal;
    float dpiX = 96.0F;
    float dpiY = 96.0F;
};

// Largest side a JPEG can hold; larger images are refused before anything is allocated.
inline constexpr std::uint32_t kMaxJpegSide = 65500;

class JxrDecoder {
  public:
    // `data` must outlive the decoder. scaleLog2 > 0 asks for a reduced-resolution decode
    // (each side divided by 2^scaleLog2, at most 4). The directory entries starting at
    // `hiddenEntries` are kept from jxrlib (see ContainerInfo). Throws ConvertError.
    explicit JxrDecoder(std::span<const std::uint8_t> data, unsigned scaleLog2 = 0,
                        std::span<const std::uint32_t> hiddenEntries = {});
    ~JxrDecoder();
    JxrDecoder(JxrDecoder&&) noexcept;
    JxrDecoder& operator=(JxrDecoder&&) noexcept;

    const JxrImageInfo& info() const;
    std::uint32_t outputWidth() const;  // after the reduction, before orientation
    std::uint32_t outputHeight() const;
    std::uint32_t bandHeight() const;  // rows per band (16 at full size)
    std::size_t bandStride() const;    // bytes per row of a band buffer

    // Decodes rows [y, y + count) into `dst` (bandHeight() rows of bandStride() bytes, aligned
    // to 128 bytes). Bands must be requested top to bottom, y a multiple of bandHeight().
    void decodeBand(std::uint32_t y, std::uint32_t count, std::uint8_t* dst);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vantrel
