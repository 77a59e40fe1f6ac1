#include "gamut_range.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "color.h"
#include "portable_math.h"
#include "tone_map.h"

namespace vantrel {
namespace {

// One code of 8-bit rounding and the dither can lift a channel a little further.
constexpr float kMargin = 0.05F;
// Dark in-gamut pixels rounded up by a code need this much below 1 anyway.
constexpr float kLeast = -0.1F;

void note(float source, float lifted, float& fromZero, float& share) {
    if (lifted <= source) {
        return;
    }
    if (source <= 0.0F) {
        fromZero = std::max(fromZero, lifted);
    } else {
        share = std::min(share, source / lifted);
    }
}

}  // namespace

void GamutRange::addRow(const float* rgba, std::uint32_t width) {
    for (std::uint32_t x = 0; x < width; ++x, rgba += 4) {
        const float r = rgba[0];
        const float g = rgba[1];
        const float b = rgba[2];
        if (std::min({r, g, b}) < 0.0F) {
            float lr = r;
            float lg = g;
            float lb = b;
            liftNegatives(lr, lg, lb);
            note(r, lr, liftedFromZero_, liftedShare_);
            note(g, lg, liftedFromZero_, liftedShare_);
            note(b, lb, liftedFromZero_, liftedShare_);
            const float norm = toneNorm(lr, lg, lb);
            if (norm > 0.0F) {
                const float pos = (Log2(norm) - static_cast<float>(kMinStop)) * kBinsPerStop;
                float& share = loweredShare_[static_cast<std::size_t>(
                    std::clamp(pos, 0.0F, static_cast<float>(loweredShare_.size() - 1)))];
                for (const auto& [source, lifted] : {std::pair{r, lr}, {g, lg}, {b, lb}}) {
                    if (lifted > 0.0F && lifted < source) {
                        share = std::max(share, source / lifted);
                    }
                }
            }
        }
        if (std::max({r, g, b}) > 1.0F) {
            // Pulled towards the luminance: no channel ends above it or below where it was.
            const float lum = std::min(luminance(r, g, b), 1.0F);
            note(r, lum, pulledFromZero_, pulledShare_);
            note(g, lum, pulledFromZero_, pulledShare_);
            note(b, lum, pulledFromZero_, pulledShare_);
        }
    }
}

float GamutRange::lowestBoost(float whiteScale, bool curveActive, float offset) const {
    float fromZero = liftedFromZero_;
    float share = liftedShare_;
    if (!curveActive) {
        fromZero = std::max(fromZero, pulledFromZero_);
        share = std::min(share, pulledShare_);
    }
    // (source + offset) / (lifted + offset) is never below the plain share when it is below 1.
    const float fromBlack = Log2(offset / (std::min(fromZero * whiteScale, 1.0F) + offset));
    const float lowest = std::min(fromBlack, Log2(std::max(share, 1e-6F))) - kMargin;
    return std::clamp(lowest, Log2(offset / (1.0F + offset)), kLeast);
}

float GamutRange::highestBoost(float whiteScale, const ToneMapper& curve) const {
    float highest = 0.0F;
    for (std::size_t i = 0; i < loweredShare_.size(); ++i) {
        if (loweredShare_[i] <= 1.0F) {
            continue;
        }
        // The bin's upper edge: the curve compresses the brighter end more.
        const float norm =
            whiteScale * Exp2(static_cast<float>(kMinStop) +
                              static_cast<float>(i + 1) / static_cast<float>(kBinsPerStop));
        const float shown = std::min(curve.curve(norm), 1.0F);
        highest = std::max(highest, Log2(loweredShare_[i] * norm / shown) + kMargin);
    }
    return highest;
}

}  // namespace vantrel
