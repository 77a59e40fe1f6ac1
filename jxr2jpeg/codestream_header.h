// Reads the one thing about a JPEG XR codestream's header that jxrlib does not hand out: the
// margins kept around the picture (windowing), which shift its rows against the macroblocks.
#pragma once

#include <cstdint>
#include <span>

namespace vantrel {

struct CodestreamMargins {
    std::uint32_t top = 0;
    std::uint32_t left = 0;
    std::uint32_t bottom = 0;
    std::uint32_t right = 0;
};

// The margins of the codestream starting at `offset` (all zero without windowing, or when the
// header is cut short).
CodestreamMargins readMargins(std::span<const std::uint8_t> data, std::size_t offset);

}  // namespace vantrel
