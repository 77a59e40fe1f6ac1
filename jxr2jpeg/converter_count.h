// How many converters a run keeps going at once: the one rule the window and the converter's
// many-file form share.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>

namespace vantrel {

// The most memory one converter may need, for the largest picture it accepts.
inline constexpr std::uint64_t kConverterPeakMemory = std::uint64_t{300} * 1024 * 1024;

// One per core, fewer when the available memory holds fewer worst-case converters, never more
// than the cap; at least one.
inline int convertersFor(int cores, std::optional<std::uint64_t> availableBytes,
                         std::optional<int> cap) {
    std::uint64_t count = static_cast<std::uint64_t>(std::max(1, cores));
    if (availableBytes) {
        count = std::min(count, *availableBytes / kConverterPeakMemory);
    }
    if (cap) {
        count = std::min(count, static_cast<std::uint64_t>(std::max(1, *cap)));
    }
    return static_cast<int>(std::max<std::uint64_t>(1, count));
}

}  // namespace vantrel
