#include "pixels.h"

#include <array>
#include <cstring>
#include <vector>

#include "color.h"

namespace vantrel {
namespace {

template <typename T>
T load(const std::uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Every half value as a float: cheaper than converting bit by bit, and small enough to stay
// in the cache.
const std::vector<float>& halfTable() {
    static const std::vector<float> table = [] {
        std::vector<float> t(65536);
        for (std::size_t i = 0; i < t.size(); ++i) {
            t[i] = halfToFloat(static_cast<std::uint16_t>(i));
        }
        return t;
    }();
    return table;
}

// One sample of a kind known at compile time, so the pixel loop holds no switch; `half` is
// halfTable(), fetched once per row.
template <SampleKind K>
float sampleAt(const std::uint8_t* p, std::size_t index, [[maybe_unused]] const float* half) {
    if constexpr (K == SampleKind::U8) {
        return static_cast<float>(p[index]) * (1.0F / 255.0F);
    } else if constexpr (K == SampleKind::U16) {
        return static_cast<float>(load<std::uint16_t>(p + 2 * index)) * (1.0F / 65535.0F);
    } else if constexpr (K == SampleKind::Fixed16) {
        return static_cast<float>(load<std::int16_t>(p + 2 * index)) * (1.0F / 8192.0F);
    } else if constexpr (K == SampleKind::Fixed32) {
        return static_cast<float>(load<std::int32_t>(p + 4 * index)) * (1.0F / 16777216.0F);
    } else if constexpr (K == SampleKind::Half) {
        return half[load<std::uint16_t>(p + 2 * index)];
    } else {
        return load<float>(p + 4 * index);
    }
}

// PQ decoding takes two powf per sample; over the 1024 possible codes a table is exact.
const std::array<float, 1024>& pqNitsTable() {
    static const std::array<float, 1024> table = codeTable<1024>(pqToNits);
    return table;
}

// Linear light values from files may hold NaN or infinity; neither must reach the tone mapper.
float finite(float v) {
    return std::isfinite(v) ? v : 0.0F;
}

void decodePacked(const PixelFormat& f, const RowDecodeOptions& o, const std::uint8_t* src,
                  std::uint32_t width, float* out) {
    for (std::uint32_t x = 0; x < width; ++x, out += 4) {
        float r = 0;
        float g = 0;
        float b = 0;
        switch (f.kind) {
            case SampleKind::Rgb555: {
                const auto v = load<std::uint16_t>(src + 2 * x);
                r = static_cast<float>((v >> 10) & 31U) / 31.0F;
                g = static_cast<float>((v >> 5) & 31U) / 31.0F;
                b = static_cast<float>(v & 31U) / 31.0F;
                break;
            }
            case SampleKind::Rgb565: {
                const auto v = load<std::uint16_t>(src + 2 * x);
                r = static_cast<float>((v >> 11) & 31U) / 31.0F;
                g = static_cast<float>((v >> 5) & 63U) / 63.0F;
                b = static_cast<float>(v & 31U) / 31.0F;
                break;
            }
            case SampleKind::Rgb101010: {
                // BT.2100 PQ with BT.2020 primaries, as console and game captures store it.
                const auto v = load<std::uint32_t>(src + 4 * x);
                const std::array<float, 1024>& nits = pqNitsTable();
                const float r2020 = nits[(v >> 20) & 1023U];
                const float g2020 = nits[(v >> 10) & 1023U];
                const float b2020 = nits[v & 1023U];
                const float s = 1.0F / o.pqWhiteNits;
                r = s * (1.660491F * r2020 - 0.587641F * g2020 - 0.072850F * b2020);
                g = s * (-0.124550F * r2020 + 1.132900F * g2020 - 0.008349F * b2020);
                b = s * (-0.018151F * r2020 - 0.100579F * g2020 + 1.118730F * b2020);
                break;
            }
            case SampleKind::Rgb101010Plain: {
                const auto v = load<std::uint32_t>(src + 4 * x);
                r = static_cast<float>((v >> 20) & 1023U) / 1023.0F;
                g = static_cast<float>((v >> 10) & 1023U) / 1023.0F;
                b = static_cast<float>(v & 1023U) / 1023.0F;
                break;
            }
            case SampleKind::Rgbe: {
                const std::uint8_t* p = src + 4 * x;
                if (p[3] != 0) {
                    const float scale = std::ldexp(1.0F, static_cast<int>(p[3]) - (128 + 8));
                    r = static_cast<float>(p[0]) * scale;
                    g = static_cast<float>(p[1]) * scale;
                    b = static_cast<float>(p[2]) * scale;
                }
                break;
            }
            case SampleKind::Bit1: {
                const bool bit = ((static_cast<unsigned>(src[x / 8]) >> (7U - x % 8U)) & 1U) != 0;
                r = g = b = (bit != o.blackWhiteInverted) ? 1.0F : 0.0F;
                break;
            }
            default:
                break;
        }
        out[0] = r;
        out[1] = g;
        out[2] = b;
        out[3] = 1.0F;
    }
}

template <SampleKind K>
void decodeSamples(const PixelFormat& f, const std::uint8_t* src, std::uint32_t width,
                   float* rgba) {
    const std::size_t step = f.channels;
    const bool linear = f.linear();
    const float* half = K == SampleKind::Half ? halfTable().data() : nullptr;
    for (std::uint32_t x = 0; x < width; ++x, rgba += 4) {
        const std::size_t base = x * step;
        float r = 0;
        float g = 0;
        float b = 0;
        float a = 1.0F;
        switch (f.model) {
            case ColorModel::Gray:
                r = g = b = sampleAt<K>(src, base, half);
                break;
            case ColorModel::Rgb:
                r = sampleAt<K>(src, base, half);
                g = sampleAt<K>(src, base + 1, half);
                b = sampleAt<K>(src, base + 2, half);
                break;
            case ColorModel::Bgr:
                b = sampleAt<K>(src, base, half);
                g = sampleAt<K>(src, base + 1, half);
                r = sampleAt<K>(src, base + 2, half);
                break;
            case ColorModel::Cmyk: {
                // No profile describes the inks, so use the plain complement in coded space.
                const float k = 1.0F - sampleAt<K>(src, base + 3, half);
                r = (1.0F - sampleAt<K>(src, base, half)) * k;
                g = (1.0F - sampleAt<K>(src, base + 1, half)) * k;
                b = (1.0F - sampleAt<K>(src, base + 2, half)) * k;
                break;
            }
        }
        if (f.alpha) {
            a = std::clamp(finite(sampleAt<K>(src, base + step - 1, half)), 0.0F, 1.0F);
        }
        if (linear) {
            r = finite(r);
            g = finite(g);
            b = finite(b);
        }
        rgba[0] = r;
        rgba[1] = g;
        rgba[2] = b;
        rgba[3] = a;
    }
}

}  // namespace

void decodeRow(const PixelFormat& f, const RowDecodeOptions& o, const std::uint8_t* src,
               std::uint32_t width, float* rgba) {
    switch (f.kind) {
        case SampleKind::Bit1:
        case SampleKind::Rgb555:
        case SampleKind::Rgb565:
        case SampleKind::Rgb101010:
        case SampleKind::Rgb101010Plain:
        case SampleKind::Rgbe:
            decodePacked(f, o, src, width, rgba);
            return;
        default:
            break;
    }
    switch (f.kind) {
        case SampleKind::U8:
            decodeSamples<SampleKind::U8>(f, src, width, rgba);
            return;
        case SampleKind::U16:
            decodeSamples<SampleKind::U16>(f, src, width, rgba);
            return;
        case SampleKind::Fixed16:
            decodeSamples<SampleKind::Fixed16>(f, src, width, rgba);
            return;
        case SampleKind::Fixed32:
            decodeSamples<SampleKind::Fixed32>(f, src, width, rgba);
            return;
        case SampleKind::Half:
            decodeSamples<SampleKind::Half>(f, src, width, rgba);
            return;
        default:
            decodeSamples<SampleKind::Float>(f, src, width, rgba);
            return;
    }
}

void compositeOverWhite(float* rgba, std::uint32_t width, bool premultiplied) {
    for (std::uint32_t x = 0; x < width; ++x, rgba += 4) {
        const float a = rgba[3];
        const float colourWeight = premultiplied ? 1.0F : a;
        for (int c = 0; c < 3; ++c) {
            rgba[c] = rgba[c] * colourWeight + (1.0F - a);
        }
        rgba[3] = 1.0F;
    }
}

void quantizeCoded(const float* rgba, std::uint32_t width, std::uint8_t* rgb) {
    for (std::uint32_t x = 0; x < width; ++x, rgba += 4, rgb += 3) {
        rgb[0] = toByte(rgba[0]);
        rgb[1] = toByte(rgba[1]);
        rgb[2] = toByte(rgba[2]);
    }
}

}  // namespace vantrel
