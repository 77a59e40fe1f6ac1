// HDR to SDR: the peak estimate and the highlight roll-off applied to linear scRGB rows.
#pragma once

#include <array>
#include <cstdint>

namespace vantrel {

// Histogram of luminance on a log scale, fed with composited linear rows.
class PeakEstimator {
  public:
    void addRow(const float* rgba, std::uint32_t width);
    // The luminance below which `fraction` of the pixels lie (1.0 when nothing was added).
    float percentile(double fraction) const;

  private:
    static constexpr int kBinsPerStop = 32;
    static constexpr int kMinStop = -20;
    static constexpr int kMaxStop = 16;
    std::array<std::uint64_t, (kMaxStop - kMinStop) * kBinsPerStop + 1> bins_{};
    std::uint64_t total_ = 0;
};

// Maps linear scRGB (1.0 = SDR white) to 8-bit sRGB. With a peak at or below 1.0 nothing is
// tone-mapped, so SDR-range content gives exactly what its 8-bit twin gives. Above, luminance
// up to a knee is left alone and the rest rolls off smoothly (extended Reinhard) so that the
// peak lands on white; colours outside sRGB are desaturated towards their luminance rather
// than clipped per channel; a small dither hides banding in the compressed highlights.
class ToneMapper {
  public:
    explicit ToneMapper(float peak);
    bool active() const { return active_; }
    float knee() const { return knee_; }
    float peak() const { return peak_; }
    // Luminance curve, exposed for tests.
    float mapLuminance(float y) const;
    // `rgba` holds composited linear values; `y` is the row's index (for the dither pattern).
    void mapRow(const float* rgba, std::uint32_t width, std::uint32_t y, std::uint8_t* rgb) const;

  private:
    float peak_;
    bool active_;
    float knee_ = 1.0F;
    float invU2_ = 0.0F;
};

}  // namespace vantrel
