#include "gain_map.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "color.h"
#include "portable_math.h"

namespace vantrel {
namespace {

const std::array<float, 256>& srgbToLinear() {
    static const std::array<float, 256> table = codeTable<256>(srgbDecode);
    return table;
}

}  // namespace

Rational toRational(double x) {
    // 20 and 12 fraction bits: within float's 24 bits up to 2^12 stops, far beyond any boost.
    const std::uint32_t denominator = std::abs(x) > 1.0 ? 1U << 12 : 1U << 20;
    const double scaled = std::clamp(x * denominator, -2147483647.0, 2147483647.0);
    return {static_cast<std::int32_t>(std::llround(scaled)), denominator};
}

namespace {
float rounded(double x) {
    return static_cast<float>(toRational(x).value());
}
}  // namespace

GainMapParams gainMapParams(float headroom, float mapped, float lowest, float highest) {
    GainMapParams p;
    p.offset = rounded(p.offset);
    p.minLog2 = rounded(lowest);
    p.maxLog2 = rounded(
        std::max(Log2((headroom + p.offset) / (std::max(mapped, 1e-3F) + p.offset)), highest));
    return p;
}

std::uint32_t GainMapBuilder::scaleFor(std::uint32_t width, std::uint32_t height) {
    return std::uint64_t{width} * height <= std::uint64_t{3840} * 2160 ? 1 : 2;
}

GainMapBuilder::GainMapBuilder(std::uint32_t width, std::uint32_t height,
                               const GainMapParams& params, RowSink sink)
    : width_(width),
      height_(height),
      scale_(scaleFor(width, height)),
      mapWidth_((width + scale_ - 1) / scale_),
      mapHeight_((height + scale_ - 1) / scale_),
      params_(params),
      sink_(std::move(sink)),
      hdrSum_(3 * static_cast<std::size_t>(mapWidth_)),
      sdrSum_(3 * static_cast<std::size_t>(mapWidth_)),
      row_(3 * static_cast<std::size_t>(mapWidth_)) {
    const std::array<float, 256>& linear = srgbToLinear();
    for (std::size_t i = 0; i < sdrLog2_.size(); ++i) {
        sdrLog2_[i] = Log2(linear[i] + params_.offset);
    }
}

void GainMapBuilder::addRow(const float* hdr, const std::uint8_t* sdr, std::uint32_t y) {
    if (scale_ == 1) {
        mapRow(hdr, sdr);
        return;
    }
    const std::array<float, 256>& linear = srgbToLinear();
    for (std::uint32_t x = 0; x < width_; ++x, hdr += 4, sdr += 3) {
        float* h = &hdrSum_[3 * static_cast<std::size_t>(x / scale_)];
        float* s = &sdrSum_[3 * static_cast<std::size_t>(x / scale_)];
        for (int c = 0; c < 3; ++c) {
            // The map cannot take a colour outside the primary's gamut; clip it at black.
            h[c] += std::max(hdr[c], 0.0F);
            s[c] += linear[sdr[c]];
        }
    }
    rowsSummed_ += 1.0F;
    if ((y + 1) % scale_ == 0 || y + 1 == height_) {
        emit();
    }
}

void GainMapBuilder::mapRow(const float* hdr, const std::uint8_t* sdr) {
    const float range = params_.maxLog2 - params_.minLog2;
    const float toCode = range > 0.0F ? 255.0F / range : 0.0F;
    const float from = params_.minLog2 * toCode - 0.5F;
    const std::size_t n = 3 * static_cast<std::size_t>(width_);
    for (std::size_t i = 0, p = 0; i < n; i += 3, p += 4) {
        for (std::size_t c = 0; c < 3; ++c) {
            // The map cannot take a colour outside the primary's gamut; clip it at black.
            const float h = fastLog2(std::max(hdr[p + c], 0.0F) + params_.offset);
            const float code = (h - sdrLog2_[sdr[i + c]]) * toCode - from;
            row_[i + c] = static_cast<std::uint8_t>(std::clamp(code, 0.0F, 255.0F));
        }
    }
    sink_(row_.data());
}

void GainMapBuilder::emit() {
    const float range = params_.maxLog2 - params_.minLog2;
    const float toCode = range > 0.0F ? 255.0F / range : 0.0F;
    for (std::uint32_t x = 0; x < mapWidth_; ++x) {
        // Both sums cover the same pixels, so their ratio is the ratio of the means once the
        // offset is scaled alike.
        const std::uint32_t columns = std::min(scale_, width_ - x * scale_);
        const float pixels = rowsSummed_ * static_cast<float>(columns);
        const float offset = params_.offset * pixels;
        for (std::size_t c = 0; c < 3; ++c) {
            const std::size_t i = 3 * static_cast<std::size_t>(x) + c;
            const float boost = fastLog2((hdrSum_[i] + offset) / (sdrSum_[i] + offset));
            const float code = (boost - params_.minLog2) * toCode + 0.5F;
            row_[i] = static_cast<std::uint8_t>(std::clamp(code, 0.0F, 255.0F));
        }
    }
    sink_(row_.data());
    std::fill(hdrSum_.begin(), hdrSum_.end(), 0.0F);
    std::fill(sdrSum_.begin(), sdrSum_.end(), 0.0F);
    rowsSummed_ = 0.0F;
}

}  // namespace vantrel
