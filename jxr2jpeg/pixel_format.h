// How the decoder lays out the pixels of each JPEG XR pixel format, described without jxrlib types.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vantrel {

// One sample's storage. Fixed16 is signed 3.13, Fixed32 signed 8.24 (both linear scRGB).
enum class SampleKind : std::uint8_t {
    Bit1,
    U8,
    U16,
    Fixed16,
    Fixed32,
    Half,
    Float,
    Rgb555,
    Rgb565,
    Rgb101010,       // BT.2100 PQ with BT.2020 primaries
    Rgb101010Plain,  // the same bits holding sRGB-coded values (no PQ profile in the file)
    Rgbe,
};

enum class ColorModel : std::uint8_t { Gray, Rgb, Bgr, Cmyk };

struct PixelFormat {
    std::string_view name;
    SampleKind kind = SampleKind::U8;
    ColorModel model = ColorModel::Rgb;
    std::uint8_t channels = 3;  // samples stored per pixel, counting alpha and padding
    bool alpha = false;
    bool premultiplied = false;
    std::uint16_t bitsPerPixel = 24;

    // Formats whose values are linear light (scRGB, 1.0 = SDR white) rather than sRGB-coded.
    bool linear() const {
        switch (kind) {
            case SampleKind::Fixed16:
            case SampleKind::Fixed32:
            case SampleKind::Half:
            case SampleKind::Float:
            case SampleKind::Rgbe:
            case SampleKind::Rgb101010:
                return true;
            default:
                return false;
        }
    }
    std::size_t rowBytes(std::uint32_t width) const {
        return (static_cast<std::size_t>(width) * bitsPerPixel + 7) / 8;
    }
};

}  // namespace vantrel
