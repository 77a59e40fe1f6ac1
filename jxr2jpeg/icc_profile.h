// What the converter needs to know about ICC profiles, and the sRGB profile it writes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace vantrel {

// The profile's data colour space (header bytes 16 to 19) is RGB.
bool describesRgb(std::span<const std::uint8_t> icc);

// The profile describes BT.2100 PQ data: a 'cicp' tag with transfer 16, or a description that
// names ST 2084 or PQ (the console captures say "Rec2020 ST.2084").
bool describesPq(std::span<const std::uint8_t> icc);

// A small ICC v2 display profile for sRGB.
const std::vector<std::uint8_t>& srgbProfile();

}  // namespace vantrel
