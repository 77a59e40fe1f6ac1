// How far the gain map must reach beyond the tone curve's own boosts: where the SDR picture
// raises a channel that the HDR source has lower (colours outside sRGB lifted towards their
// luminance, or pulled into it when clipped at white), the map has to take it back down, and
// where lifting lowers the strongest channel, back up. Measured on the source in the first
// pass; the white level and the curve are only known at its end.
#pragma once

#include <array>
#include <cstdint>

namespace vantrel {

class ToneMapper;

class GamutRange {
  public:
    // Composited linear rows, before the white level is applied.
    void addRow(const float* rgba, std::uint32_t width);
    // The lowest boost (log2) any channel can need, for this white scale and curve; `offset`
    // is the map's.
    float lowestBoost(float whiteScale, bool curveActive, float offset) const;
    // The highest boost (log2) a lifted colour's strongest channel can need, 0 when none.
    float highestBoost(float whiteScale, const ToneMapper& curve) const;

  private:
    // Colours with a negative channel: the highest level a channel at or below 0 is lifted to,
    // and the lowest share of its lifted level that a positive channel had.
    float liftedFromZero_ = 0.0F;
    float liftedShare_ = 1.0F;
    // Colours beyond white, which an unbending curve pulls into sRGB towards their luminance:
    // the same two figures.
    float pulledFromZero_ = 0.0F;
    float pulledShare_ = 1.0F;
    // By toneNorm() of the lifted colour (a bin per eighth of a stop): the highest ratio of a
    // lowered channel's source level to its lifted one.
    static constexpr int kBinsPerStop = 8;
    static constexpr int kMinStop = -20;
    static constexpr int kMaxStop = 16;
    std::array<float, (kMaxStop - kMinStop) * kBinsPerStop + 1> loweredShare_{};
};

}  // namespace vantrel
