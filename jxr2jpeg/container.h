// A cheap look at the JPEG XR container before jxrlib sees it: refuses what would make jxrlib
// assert or read out of bounds, and collects the metadata to carry into the JPEG.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace vantrel {

struct ContainerInfo {
    std::span<const std::uint8_t> icc;  // views into the file's bytes
    std::span<const std::uint8_t> xmp;
    std::vector<std::uint8_t> exif;  // a complete TIFF block, offsets rebased, orientation 1
    // Where damaged optional entries start: the decoder must not see them, and they are not
    // carried into the JPEG.
    std::vector<std::uint32_t> droppedEntries;
};

// Throws ConvertError: NotJxr when the signature is not there, Damaged when an entry the decode
// needs is broken in a way the decoder would not survive.
ContainerInfo readContainer(std::span<const std::uint8_t> file);

// Rewrites tiff:Orientation in an XMP packet to 1 (same length, in place).
void resetXmpOrientation(std::vector<std::uint8_t>& xmp);

}  // namespace vantrel
