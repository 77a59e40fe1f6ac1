#include "tone_map.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "color.h"
#include "portable_math.h"

namespace vantrel {
namespace {

// sRGB encoding is the hot spot of the HDR path: a table with linear interpolation is far
// below a thousandth of a code value off.
class SrgbTable {
  public:
    static constexpr int kSize = 16384;
    SrgbTable() : table_(kSize + 2) {
        for (int i = 0; i <= kSize + 1; ++i) {
            table_[static_cast<std::size_t>(i)] =
                srgbEncode(static_cast<float>(i) / static_cast<float>(kSize));
        }
    }
    float operator()(float linear) const {
        // Written so that NaN lands on 0 as well.
        const float clamped = linear > 0.0F ? std::min(linear, 1.0F) : 0.0F;
        const float pos = clamped * static_cast<float>(kSize);
        const auto i = static_cast<std::size_t>(pos);
        const float frac = pos - static_cast<float>(i);
        return table_[i] + (table_[i + 1] - table_[i]) * frac;
    }

  private:
    std::vector<float> table_;
};

const SrgbTable& srgbTable() {
    static const SrgbTable table;
    return table;
}

// Moves a colour towards its own luminance until every channel is within 0..1.
void fitGamut(float& r, float& g, float& b) {
    const float lo = std::min({r, g, b});
    const float hi = std::max({r, g, b});
    if (lo >= 0.0F && hi <= 1.0F) {  // the common case: nothing to do
        return;
    }
    const float y = luminance(r, g, b);
    if (y <= 0.0F) {
        r = g = b = 0.0F;
        return;
    }
    if (y >= 1.0F) {
        r = g = b = 1.0F;
        return;
    }
    float t = 1.0F;
    if (lo < 0.0F) {
        t = std::min(t, y / (y - lo));
    }
    if (hi > 1.0F) {
        t = std::min(t, (1.0F - y) / (hi - y));
    }
    r = y + t * (r - y);
    g = y + t * (g - y);
    b = y + t * (b - y);
}

}  // namespace

void PeakEstimator::addRow(const float* rgba, std::uint32_t width) {
    current_.resize(width);
    const bool above = previous_.size() == width;
    for (std::uint32_t x = 0; x < width; ++x, rgba += 4) {
        const float y = toneNorm(rgba[0], rgba[1], rgba[2]);
        max_ = std::max(max_, y);
        current_[x] = y;
        if (x > 0) {
            pairMax_ = std::max(pairMax_, std::min(y, current_[x - 1]));
        }
        if (above) {
            pairMax_ = std::max(pairMax_, std::min(y, previous_[x]));
        }
        // A bin per 32nd of each octave, from the float's exponent and top mantissa bits.
        std::size_t bin = 0;
        if (y > 0.0F) {
            std::uint32_t bits = 0;
            std::memcpy(&bits, &y, sizeof bits);
            const int pos = (static_cast<int>(bits >> 23) - 127 - kMinStop) * kBinsPerStop +
                            static_cast<int>((bits >> 18) & 31U);
            bin = static_cast<std::size_t>(std::clamp(pos, 0, static_cast<int>(kBins) - 1));
        }
        ++bins_[bin];
        binMax_[bin] = std::max(binMax_[bin], y);
    }
    total_ += width;
    previous_.swap(current_);
}

float PeakEstimator::percentile(double fraction) const {
    if (total_ == 0) {
        return 1.0F;
    }
    const auto target =
        static_cast<std::uint64_t>(std::ceil(fraction * static_cast<double>(total_)));
    std::uint64_t seen = 0;
    for (std::size_t i = 0; i < bins_.size(); ++i) {
        seen += bins_[i];
        if (seen >= target) {
            return binMax_[i];
        }
    }
    return max_;
}

namespace {

// The a for which y0 + a ln(1 + slope (x - x0) / a) reaches `target` at x: the result grows
// with a, from y0 towards y0 + slope (x - x0), which must lie above `target`.
double solveScale(double x0, double y0, double slope, double x, double target) {
    double lo = 1e-6;
    double hi = 1e3;
    for (int i = 0; i < 60; ++i) {
        const double a = 0.5 * (lo + hi);
        (y0 + a * std::log1p(slope * (x - x0) / a) > target ? hi : lo) = a;
    }
    return lo;
}

// SDR white of a desktop shown at least at code 251, so it stays above 250 through the
// dither and the JPEG; light greys keep their distance below it from this knee.
constexpr float kKeptWhite = 0.9647F;
constexpr float kKeptWhiteKnee = 0.8F;

}  // namespace

ToneMapper::ToneMapper(float peak, bool keepSdrWhite) : peak_(peak), active_(peak > 1.0F) {
    if (!active_) {
        return;
    }
    // Higher peaks need more room above the knee to keep distinct highlight tones; the
    // knee never drops below 0.5 so mid-tones stay where they were.
    knee_ = std::clamp(0.8F - 0.1F * Log2(peak), 0.5F, 0.8F);
    scale_ = static_cast<float>(solveScale(knee_, knee_, 1.0, peak, 1.0));
    if (keepSdrWhite && curve(1.0F) < kKeptWhite) {
        keepWhite();
    }
    fillTable();
}

void ToneMapper::keepWhite() {
    const double peak = peak_;
    const double scale = solveScale(kKeptWhiteKnee, kKeptWhiteKnee, 1.0, 1.0, kKeptWhite);
    const double slope = 1.0 / (1.0 + (1.0 - kKeptWhiteKnee) / scale);
    if (slope * (peak - 1.0) <= 1.0 - kKeptWhite) {
        return;  // too little above white to be worth it
    }
    knee_ = kKeptWhiteKnee;
    scale_ = static_cast<float>(scale);
    twoParts_ = true;
    white_ = kKeptWhite;
    slope_ = static_cast<float>(slope);
    upperScale_ = static_cast<float>(solveScale(1.0, kKeptWhite, slope, peak, 1.0));
}

void ToneMapper::fillTable() {
    auto key = [](float v) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        return bits >> kFractionBits;
    };
    firstKey_ = key(knee_);
    const std::uint32_t lastKey = key(peak_) + 1;
    table_.resize(lastKey - firstKey_ + 1);
    for (std::uint32_t k = firstKey_; k <= lastKey; ++k) {
        const std::uint32_t bits = k << kFractionBits;
        float v = 0;
        std::memcpy(&v, &bits, sizeof v);
        table_[k - firstKey_] = curve(v) / v;
    }
}

float ToneMapper::scaleOf(float v) const {
    if (v >= peak_) {
        return 1.0F / v;
    }
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    const std::size_t i = (bits >> kFractionBits) - firstKey_;
    const float frac = static_cast<float>(bits & ((1U << kFractionBits) - 1U)) *
                       (1.0F / static_cast<float>(1U << kFractionBits));
    return table_[i] + (table_[i + 1] - table_[i]) * frac;
}

float ToneMapper::curve(float v) const {
    if (!active_ || v <= knee_) {
        return v;
    }
    if (twoParts_ && v > 1.0F) {
        return std::min(white_ + upperScale_ * Log1p(slope_ * (v - 1.0F) / upperScale_), 1.0F);
    }
    return std::min(knee_ + scale_ * Log1p((v - knee_) / scale_), 1.0F);
}

void ToneMapper::mapRow(const float* rgba, std::uint32_t width, std::uint32_t y,
                        std::uint8_t* rgb) const {
    const SrgbTable& encode = srgbTable();
    for (std::uint32_t x = 0; x < width; ++x, rgba += 4, rgb += 3) {
        float r = rgba[0];
        float g = rgba[1];
        float b = rgba[2];
        liftNegatives(r, g, b);  // outside sRGB: desaturate first
        float dither = 0.0F;
        if (active_) {
            const float norm = toneNorm(r, g, b);
            if (norm > knee_) {
                const float s = scaleOf(norm);
                r *= s;
                g *= s;
                b *= s;
            }
            // R2 low-discrepancy sequence: blue-noise-like, no visible pattern.
            const float n =
                static_cast<float>(x) * 0.7548776662F + static_cast<float>(y) * 0.5698402910F;
            dither = n - std::floor(n) - 0.5F;
        }
        fitGamut(r, g, b);
        rgb[0] =
            static_cast<std::uint8_t>(std::clamp(encode(r) * 255.0F + 0.5F + dither, 0.0F, 255.0F));
        rgb[1] =
            static_cast<std::uint8_t>(std::clamp(encode(g) * 255.0F + 0.5F + dither, 0.0F, 255.0F));
        rgb[2] =
            static_cast<std::uint8_t>(std::clamp(encode(b) * 255.0F + 0.5F + dither, 0.0F, 255.0F));
    }
}

}  // namespace vantrel
