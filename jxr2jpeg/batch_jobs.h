// How many conversions a run of many files keeps going at once, by the window's rule.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vantrel {

// The most memory one converter may need, for the largest picture it accepts.
inline constexpr std::uint64_t kConverterPeakBytes = std::uint64_t{300} * 1024 * 1024;

// One per core, fewer when the available memory holds fewer worst-case converters, never more
// than the cap; at least one.
inline int convertersFor(int cores, std::optional<std::uint64_t> availableBytes,
                         std::optional<int> cap) {
    std::uint64_t count = static_cast<std::uint64_t>(std::max(1, cores));
    if (availableBytes) {
        count = std::min(count, *availableBytes / kConverterPeakBytes);
    }
    if (cap) {
        count = std::min(count, static_cast<std::uint64_t>(std::max(1, *cap)));
    }
    return static_cast<int>(std::max<std::uint64_t>(1, count));
}

// The cap that VANTREL_JOBS sets: a whole number of at least 1; anything else sets none.
std::optional<int> converterCap(const char* jobs);

// The count for this machine now.
int defaultConverters();

}  // namespace vantrel
