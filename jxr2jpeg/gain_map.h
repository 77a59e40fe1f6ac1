// The gain map of an HDR picture: per channel and per pixel (or per 2x2 block for pictures
// beyond 4K), how much brighter the HDR source is than the SDR picture written as the primary
// image, as log2 of (hdr + offset) / (sdr + offset), stored as 8-bit codes between a minimum
// and a maximum.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace vantrel {

// A signed rational with a power-of-two denominator, as the metadata stores every number.
struct Rational {
    std::int32_t numerator = 0;
    std::uint32_t denominator = 1;
    double value() const { return static_cast<double>(numerator) / denominator; }
};
// The nearest such rational; the denominators keep every value exact as a float, so the
// builder, the ISO block and the XMP all use the very same number.
Rational toRational(double x);

// Below this headroom (log2 over SDR white) no map is written: a tenth of a stop is about
// what the map's 8-bit codes and its JPEG compression move a highlight by anyway, and the
// remaining 10 % of brightness is not worth 10 KB per picture.
inline constexpr float kMinHeadroomLog2 = 0.15F;

struct GainMapParams {
    float minLog2 = 0.0F;         // the boost a code of 0 stands for
    float maxLog2 = 0.0F;         // and a code of 255; also the headroom the full HDR picture needs
    float offset = 1.0F / 64.0F;  // added to both renditions, so that black has a finite ratio

    // The boost a stored code stands for (gamma 1), as a reader applies it at full headroom.
    float log2Boost(std::uint8_t code) const {
        return minLog2 + (maxLog2 - minLog2) * static_cast<float>(code) / 255.0F;
    }
};

// The range for a picture whose map restores toneNorm() up to `headroom`, which its curve
// takes to `mapped`: the largest boost any channel can need is headroom / mapped, or
// `highest` where colours outside sRGB need more; the smallest is `lowest` (see GamutRange).
// Every value is rounded to its stored rational.
GainMapParams gainMapParams(float headroom, float mapped, float lowest, float highest);

class GainMapBuilder {
  public:
    using RowSink = std::function<void(const std::uint8_t* rgb)>;
    // A map of ceil(width / scale) x ceil(height / scale); finished map rows go to `sink`, in
    // order.
    GainMapBuilder(std::uint32_t width, std::uint32_t height, const GainMapParams& params,
                   RowSink sink);

    // 1 up to 4K: a reader stretches a smaller map over the picture, and fine bright texture
    // then keeps about half its contrast on HDR displays. Larger pictures take 2, a quarter of
    // the pixels, where such detail is finer than most displays show.
    static std::uint32_t scaleFor(std::uint32_t width, std::uint32_t height);

    std::uint32_t width() const { return mapWidth_; }
    std::uint32_t height() const { return mapHeight_; }

    // `hdr` holds the linear source row (RGBA, 1.0 = SDR white), `sdr` the 8-bit sRGB row
    // written for it. Rows come in order, from 0 to height - 1.
    void addRow(const float* hdr, const std::uint8_t* sdr, std::uint32_t y);

  private:
    void mapRow(const float* hdr, const std::uint8_t* sdr);  // a map pixel per pixel
    void emit();

    std::uint32_t width_;
    std::uint32_t height_;
    std::uint32_t scale_;
    std::uint32_t mapWidth_;
    std::uint32_t mapHeight_;
    GainMapParams params_;
    RowSink sink_;
    std::vector<float> hdrSum_;  // 3 per map pixel
    std::vector<float> sdrSum_;
    std::vector<std::uint8_t> row_;
    std::array<float, 256> sdrLog2_{};  // log2 of each code's linear level plus the offset
    float rowsSummed_ = 0.0F;
};

}  // namespace vantrel
