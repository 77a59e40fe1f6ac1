// Colour arithmetic shared by the row conversion and the tone mapper.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "portable_math.h"

namespace vantrel {

inline float halfToFloat(std::uint16_t h) {
    const std::uint32_t sign = (h & 0x8000U) << 16;
    std::uint32_t exponent = (h >> 10) & 0x1FU;
    std::uint32_t mantissa = h & 0x3FFU;
    std::uint32_t bits = 0;
    if (exponent == 0) {
        if (mantissa != 0) {  // subnormal: normalise
            exponent = 127 - 15 + 1;
            while ((mantissa & 0x400U) == 0) {
                mantissa <<= 1;
                --exponent;
            }
            mantissa &= 0x3FFU;
            bits = sign | (exponent << 23) | (mantissa << 13);
        } else {
            bits = sign;
        }
    } else if (exponent == 31) {
        bits = sign | 0x7F800000U | (mantissa << 13);
    } else {
        bits = sign | ((exponent + 127 - 15) << 23) | (mantissa << 13);
    }
    float f = 0;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

inline float srgbEncode(float linear) {
    if (linear <= 0.0031308F) {
        return 12.92F * linear;
    }
    return 1.055F * Pow(linear, 1.0F / 2.4F) - 0.055F;
}

inline float srgbDecode(float coded) {
    if (coded <= 0.04045F) {
        return coded / 12.92F;
    }
    return Pow((coded + 0.055F) / 1.055F, 2.4F);
}

// BT.2100 PQ: coded value 0..1 to absolute luminance in cd/m2.
inline float pqToNits(float coded) {
    constexpr float m1 = 2610.0F / 16384.0F;
    constexpr float m2 = 2523.0F / 4096.0F * 128.0F;
    constexpr float c1 = 3424.0F / 4096.0F;
    constexpr float c2 = 2413.0F / 4096.0F * 32.0F;
    constexpr float c3 = 2392.0F / 4096.0F * 32.0F;
    const float p = Pow(std::clamp(coded, 0.0F, 1.0F), 1.0F / m2);
    const float num = std::max(p - c1, 0.0F);
    return 10000.0F * Pow(num / (c2 - c3 * p), 1.0F / m1);
}

// log2 of a positive normal float, within 1e-5: the exponent, and an odd series in
// (m - 1) / (m + 1) for the mantissa m in [1, 2). A loop of these vectorises where the
// library's logarithm does not.
inline float fastLog2(float x) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    const auto exponent = static_cast<float>(static_cast<int>(bits >> 23) - 127);
    bits = (bits & 0x007FFFFFU) | 0x3F800000U;
    float m = 0;
    std::memcpy(&m, &bits, sizeof m);
    const float t = (m - 1.0F) / (m + 1.0F);
    const float t2 = t * t;
    const float series = t * (2.0F + t2 * (2.0F / 3.0F + t2 * (2.0F / 5.0F + t2 * (2.0F / 7.0F))));
    return exponent + series * 1.44269504F;
}

// Relative luminance of linear BT.709 / scRGB values.
inline float luminance(float r, float g, float b) {
    return 0.2126F * r + 0.7152F * g + 0.0722F * b;
}

// A colour with a negative channel (outside sRGB, towards a wider gamut) moved towards its own
// luminance until that channel is 0: hue and luminance stay, the chroma that sRGB cannot show
// goes. Black when the luminance is not positive.
inline void liftNegatives(float& r, float& g, float& b) {
    const float lo = std::min({r, g, b});
    if (lo >= 0.0F) {
        return;
    }
    const float lum = luminance(r, g, b);
    if (lum <= 0.0F) {
        r = g = b = 0.0F;
        return;
    }
    const float t = lum / (lum - lo);
    r = lum + t * (r - lum);
    g = lum + t * (g - lum);
    b = lum + t * (b - lum);
}

// f(code / (N - 1)) for each of the N codes of an integer sample: one table instead of the
// same powf over and over.
template <std::size_t N, typename F>
std::array<float, N> codeTable(F f) {
    std::array<float, N> table{};
    for (std::size_t i = 0; i < N; ++i) {
        table[i] = f(static_cast<float>(i) / static_cast<float>(N - 1));
    }
    return table;
}

inline std::uint8_t toByte(float coded) {
    return static_cast<std::uint8_t>(std::clamp(coded * 255.0F + 0.5F, 0.0F, 255.0F));
}

}  // namespace vantrel
