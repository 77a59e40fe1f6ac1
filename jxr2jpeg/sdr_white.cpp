#include "sdr_white.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "color.h"

namespace vantrel {
namespace {

// The system's slider ends at 480 nits; allow a little beyond.
constexpr float kMaxLevel = 6.25F;
// The white plateau must cover this share of the picture, and the SDR greys below it this share.
constexpr double kMinWhiteShare = 0.01;
constexpr double kMinGreyShare = 0.001;
// Of the neutral pixels below white, at least this share must sit on the sRGB code grid.
constexpr double kMinOnGrid = 0.5;
// Half precision and the system's own arithmetic: how far from a grid value still counts.
constexpr float kGridTolerance = 0.003F;

// The half-float bits of a positive normal value from 2^-14 up (the mantissa truncated), or -1.
int binOf(float v) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    const int exponent = static_cast<int>(bits >> 23) - 127;
    if (exponent < -14) {
        return -1;
    }
    return ((exponent + 15) << 10) | static_cast<int>((bits >> 13) & 0x3FFU);
}

float valueOf(int bin) {
    const auto bits = (static_cast<std::uint32_t>((bin >> 10) - 15 + 127) << 23) |
                      (static_cast<std::uint32_t>(bin & 0x3FF) << 13);
    float v = 0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// `v` is `white` times the sRGB value of a whole 8-bit code.
bool onCodeGrid(float v, float white) {
    const float code = std::round(srgbEncode(v / white) * 255.0F);
    const float grid = white * srgbDecode(code / 255.0F);
    return code > 0.0F && std::abs(v / grid - 1.0F) <= kGridTolerance;
}

}  // namespace

SdrWhiteDetector::SdrWhiteDetector() : bins_(static_cast<std::size_t>(binOf(kMaxLevel)) + 1) {}

void SdrWhiteDetector::addRow(const float* rgba, std::uint32_t width) {
    for (std::uint32_t x = 0; x < width; ++x, rgba += 4) {
        const float v = rgba[0];
        if (v > 0.0F && v <= kMaxLevel && v == rgba[1] && v == rgba[2]) {
            const int bin = binOf(v);
            if (bin >= 0) {
                ++bins_[static_cast<std::size_t>(bin)];
            }
        }
    }
    total_ += width;
}

float SdrWhiteDetector::level() const {
    const int one = binOf(1.0F);
    const auto best = std::max_element(bins_.begin() + one + 1, bins_.end());
    const double total = static_cast<double>(total_);
    if (total_ == 0 || static_cast<double>(*best) < kMinWhiteShare * total) {
        return 1.0F;
    }
    const int whiteBin = static_cast<int>(best - bins_.begin());
    const float white = valueOf(whiteBin);
    double greys = 0;
    double onGrid = 0;
    for (int bin = 0; bin < whiteBin; ++bin) {
        const double n = bins_[static_cast<std::size_t>(bin)];
        greys += n;
        if (n > 0 && onCodeGrid(valueOf(bin), white)) {
            onGrid += n;
        }
    }
    if (greys < kMinGreyShare * total || onGrid < kMinOnGrid * greys) {
        return 1.0F;
    }
    return white;
}

}  // namespace vantrel
