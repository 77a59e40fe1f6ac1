#include "sdr_white.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "color.h"

namespace vantrel {
namespace {

// The system's slider ends at 480 nits; allow a little beyond.
constexpr float kMaxLevel = 6.25F;
// Lossy coding: how far apart a neutral pixel's channels, and a value from its step, may be.
constexpr float kNeutralSpread = 0.004F;
constexpr int kStepBins = 2;  // a bin is 0.05 to 0.1 %: about 0.2 % either side
// A white plateau must cover this share of the picture, and the SDR greys below it this share.
constexpr double kMinWhiteShare = 0.01;
constexpr double kMinGreyShare = 0.001;
// Of the neutral pixels at or below white, at least this share must sit on its steps.
constexpr double kMinOnGrid = 0.5;
// Without a plateau: at least this many distinct grey levels, this share of all of them.
constexpr int kMinLevels = 8;
constexpr double kMinLevelsOnGrid = 0.85;
// Steps below this code are too close together in the darks to tell anything.
constexpr int kFirstCode = 16;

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

const std::array<float, 256>& codeLevels() {
    static const std::array<float, 256> table = codeTable<256>(srgbDecode);
    return table;
}

// Counts in bins, with sums over windows of them.
class Histogram {
  public:
    explicit Histogram(const std::vector<std::uint32_t>& bins) : sums_(bins.size() + 1) {
        for (std::size_t i = 0; i < bins.size(); ++i) {
            sums_[i + 1] = sums_[i] + bins[i];
        }
    }
    int size() const { return static_cast<int>(sums_.size()) - 1; }
    // Pixels within kStepBins of `bin`.
    std::uint64_t near(int bin) const {
        const int lo = std::clamp(bin - kStepBins, 0, size());
        const int hi = std::clamp(bin + kStepBins + 1, 0, size());
        return sums_[static_cast<std::size_t>(hi)] - sums_[static_cast<std::size_t>(lo)];
    }
    std::uint64_t upTo(int bin) const {
        return sums_[static_cast<std::size_t>(std::clamp(bin + 1, 0, size()))];
    }

  private:
    std::vector<std::uint64_t> sums_;
};

struct Fit {
    int levels = 0;            // distinct steps of this white that hold pixels
    std::uint64_t onGrid = 0;  // the pixels there
};

Fit fitOf(const Histogram& h, float white, std::uint64_t minPixels) {
    Fit fit;
    const std::array<float, 256>& steps = codeLevels();
    for (int code = kFirstCode; code <= 255; ++code) {
        const int bin = binOf(white * steps[static_cast<std::size_t>(code)]);
        const std::uint64_t n = bin < 0 ? 0 : h.near(bin);
        if (n >= minPixels) {
            ++fit.levels;
            fit.onGrid += n;
        }
    }
    return fit;
}

// Distinct populated levels between `from` and `to`: bins holding the most pixels of their
// own window.
int levelsBetween(const std::vector<std::uint32_t>& bins, int from, int to,
                  std::uint64_t minPixels) {
    int count = 0;
    for (int b = std::max(from, 0); b <= to && b < static_cast<int>(bins.size()); ++b) {
        const std::uint32_t n = bins[static_cast<std::size_t>(b)];
        if (n == 0) {
            continue;
        }
        bool peak = true;
        std::uint64_t window = 0;
        for (int d = -kStepBins; d <= kStepBins; ++d) {
            const int o = b + d;
            if (o < 0 || o >= static_cast<int>(bins.size())) {
                continue;
            }
            const std::uint32_t m = bins[static_cast<std::size_t>(o)];
            window += m;
            peak = peak && (m < n || (m == n && o >= b));
        }
        count += peak && window >= minPixels ? 1 : 0;
    }
    return count;
}

}  // namespace

SdrWhiteDetector::SdrWhiteDetector()
    : bins_(static_cast<std::size_t>(binOf(kMaxLevel * (1.0F + kNeutralSpread))) + 1) {}

void SdrWhiteDetector::addRow(const float* rgba, std::uint32_t width) {
    for (std::uint32_t x = 0; x < width; ++x, rgba += 4) {
        const float hi = std::max({rgba[0], rgba[1], rgba[2]});
        const float lo = std::min({rgba[0], rgba[1], rgba[2]});
        if (lo > 0.0F && hi <= kMaxLevel && hi - lo <= kNeutralSpread * hi) {
            const int bin = binOf((rgba[0] + rgba[1] + rgba[2]) * (1.0F / 3.0F));
            if (bin >= 0) {
                ++bins_[static_cast<std::size_t>(bin)];
            }
        }
    }
    total_ += width;
}

float SdrWhiteDetector::level() const {
    if (total_ == 0) {
        return 1.0F;
    }
    const Histogram h(bins_);
    const double total = static_cast<double>(total_);
    // A step is a level of the SDR content when it holds a few pixels in a million.
    const std::uint64_t minPixels = std::max<std::uint64_t>(4, total_ / 250000);
    // Most of the neutral pixels at or below `white` sit on its steps.
    auto consistent = [&](float white, const Fit& fit) {
        const int top = binOf(white) + kStepBins;
        const int bottom = binOf(white * codeLevels()[kFirstCode]) - kStepBins;
        const auto below = static_cast<double>(h.upTo(top) - h.upTo(bottom - 1));
        return static_cast<double>(fit.onGrid) >= kMinOnGrid * below;
    };
    // A white plateau: the most populated level above 1.0, with greys on its steps.
    const auto first = bins_.begin() + binOf(1.0F) + 1;
    const int plateauBin = static_cast<int>(
        std::max_element(first, bins_.begin() + binOf(kMaxLevel) + 1) - bins_.begin());
    const auto plateau = static_cast<double>(h.near(plateauBin));
    if (plateau >= kMinWhiteShare * total) {
        const float white = valueOf(plateauBin);
        const Fit fit = fitOf(h, white, minPixels);
        if (static_cast<double>(fit.onGrid) - plateau >= kMinGreyShare * total &&
            consistent(white, fit)) {
            return white;
        }
    }
    // Otherwise the white whose steps hold the most grey levels, when they are nearly all of
    // the levels there are.
    float best = 1.0F;
    Fit bestFit;
    for (int bin = binOf(1.0F) + 1; bin <= binOf(kMaxLevel); ++bin) {
        const float white = valueOf(bin);
        const Fit fit = fitOf(h, white, minPixels);
        if (fit.levels > bestFit.levels ||
            (fit.levels == bestFit.levels && fit.onGrid > bestFit.onGrid)) {
            best = white;
            bestFit = fit;
        }
    }
    if (bestFit.levels < kMinLevels || !consistent(best, bestFit)) {
        return 1.0F;
    }
    const int levels = levelsBetween(bins_, binOf(best * codeLevels()[kFirstCode]) - kStepBins,
                                     binOf(best) + kStepBins, minPixels);
    return bestFit.levels >= kMinLevelsOnGrid * static_cast<double>(levels) ? best : 1.0F;
}

}  // namespace vantrel
