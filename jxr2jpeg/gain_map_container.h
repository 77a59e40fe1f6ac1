// The marker segments that make a JPEG with an appended gain map readable as one picture:
// an MPF index (CIPA DC-007) pointing at the second image, the hdrgm XMP of the Ultra HDR
// layout, and the ISO 21496-1 block that recent readers prefer. Sizes and offsets are only
// known once both images are written; the segments carry placeholders that patchGainMapIndex()
// fills in afterwards.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

#include "gain_map.h"

namespace vantrel {

// The primary image's XMP packet: the source's packet (when it is a well-formed one) with a
// description of hdrgm:Version and the directory of the two images merged in.
std::vector<std::uint8_t> primaryXmp(std::span<const std::uint8_t> sourceXmp);
// The gain map image's XMP packet with the hdrgm fields.
std::vector<std::uint8_t> gainMapXmp(const GainMapParams& params);

// APP2 payloads, identifier included.
std::vector<std::uint8_t> isoVersionBlock();
std::vector<std::uint8_t> isoMetadataBlock(const GainMapParams& params);
std::vector<std::uint8_t> mpfPlaceholder();

// Fills in the MPF entries and the XMP directory length of the primary image that starts at
// `start` in `out`: the primary is `primarySize` bytes, the gain map follows it at once and is
// `mapSize` bytes. Throws ConvertError(OutputUnwritable).
void patchGainMapIndex(std::FILE* out, long start, std::uint32_t primarySize,
                       std::uint32_t mapSize);

}  // namespace vantrel
