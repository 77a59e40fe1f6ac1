// HDR to SDR: the peak estimate and the highlight roll-off applied to linear scRGB rows.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace vantrel {

// What the highlight curve acts on: the largest channel, so that bright saturated colours
// keep their hue and chroma instead of being pushed towards white.
inline float toneNorm(float r, float g, float b) {
    return std::max({r, g, b});
}

// Histogram of toneNorm() on a log scale, fed with composited linear rows in order.
class PeakEstimator {
  public:
    void addRow(const float* rgba, std::uint32_t width);
    // The level below which `fraction` of the pixels lie (1.0 when nothing was added): the
    // brightest level seen in the histogram's bin that reaches it, so a flat area reads as its
    // own level whatever lies above it.
    float percentile(double fraction) const;
    float maximum() const { return max_; }
    // The brightest level that two neighbouring pixels (across or down) both reach: a hot or
    // stuck pixel stands alone and does not count, while a highlight as thin as one pixel
    // still has a neighbour along its length.
    float pairMaximum() const { return pairMax_; }

  private:
    static constexpr int kBinsPerStop = 32;  // the float's top five mantissa bits
    static constexpr int kMinStop = -20;
    static constexpr int kMaxStop = 16;
    static constexpr std::size_t kBins = (kMaxStop - kMinStop) * kBinsPerStop + 1;
    std::array<std::uint64_t, kBins> bins_{};
    std::array<float, kBins> binMax_{};
    std::uint64_t total_ = 0;
    float max_ = 0.0F;
    float pairMax_ = 0.0F;
    std::vector<float> previous_;  // the last row's toneNorm()
    std::vector<float> current_;
};

// Maps linear scRGB (1.0 = SDR white) to 8-bit sRGB. With a peak at or below 1.0 nothing is
// tone-mapped, so SDR-range content gives exactly what its 8-bit twin gives. Above, toneNorm()
// up to a knee is left alone and the rest rolls off logarithmically, so that each stop of
// highlight keeps a share of the codes, until the peak lands on white; the colour is scaled
// as a whole, keeping its hue. Colours outside sRGB are desaturated towards their luminance
// rather than clipped per channel; a small dither hides banding in the compressed highlights.
class ToneMapper {
  public:
    // `keepSdrWhite`: the picture holds SDR content (a desktop) at 1.0, whose white must stay
    // white and whose light greys must stay apart; the highlights above it are squeezed into
    // the last few codes instead, and the gain map gives them back on HDR displays.
    explicit ToneMapper(float peak, bool keepSdrWhite = false);
    bool active() const { return active_; }
    float knee() const { return knee_; }
    float peak() const { return peak_; }
    // The curve applied to toneNorm(), exposed for tests and the gain map.
    float curve(float v) const;
    // `rgba` holds composited linear values; `y` is the row's index (for the dither pattern).
    void mapRow(const float* rgba, std::uint32_t width, std::uint32_t y, std::uint8_t* rgb) const;

  private:
    // curve(v) / v between the knee and the peak, by the float bits of v: its exponent and top
    // 8 mantissa bits pick an entry, the rest interpolates. Far within an 8-bit code, and no
    // logarithm per pixel.
    static constexpr int kFractionBits = 15;
    float scaleOf(float v) const;
    void fillTable();
    void keepWhite();
    std::vector<float> table_;
    std::uint32_t firstKey_ = 0;

    float peak_;
    bool active_;
    float knee_ = 1.0F;
    // From the knee: knee + scale ln(1 + (v - knee) / scale), which leaves it with slope 1.
    float scale_ = 1.0F;
    // Where SDR white is kept: from 1.0 on, white_ + upperScale_ ln(1 + slope_ (v - 1) /
    // upperScale_), continuing the first part with its own slope.
    bool twoParts_ = false;
    float white_ = 1.0F;
    float slope_ = 1.0F;
    float upperScale_ = 1.0F;
};

}  // namespace vantrel
