// Bounds-checked reading of little-endian TIFF directories inside a byte span.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace vantrel {

struct IfdEntry {
    std::uint16_t tag = 0;
    std::uint16_t type = 0;
    std::uint32_t count = 0;
    std::uint32_t value = 0;        // the raw 4-byte field
    std::uint32_t valueOffset = 0;  // where the field itself sits in the file
};

inline std::uint16_t readU16(std::span<const std::uint8_t> d, std::size_t at) {
    return static_cast<std::uint16_t>(d[at] | (d[at + 1] << 8));
}
inline std::uint32_t readU32(std::span<const std::uint8_t> d, std::size_t at) {
    return static_cast<std::uint32_t>(d[at]) | (static_cast<std::uint32_t>(d[at + 1]) << 8) |
           (static_cast<std::uint32_t>(d[at + 2]) << 16) |
           (static_cast<std::uint32_t>(d[at + 3]) << 24);
}

// Size in bytes of one value of a TIFF type, 0 for unknown types.
inline std::uint32_t tiffTypeSize(std::uint16_t type) {
    switch (type) {
        case 1:
        case 2:
        case 6:
        case 7:
            return 1;
        case 3:
        case 8:
            return 2;
        case 4:
        case 9:
        case 11:
            return 4;
        case 5:
        case 10:
        case 12:
            return 8;
        default:
            return 0;
    }
}

// The bytes an entry's data occupies (inline or out of line), or nothing when they do not fit.
inline std::optional<std::span<const std::uint8_t>> entryData(std::span<const std::uint8_t> d,
                                                              const IfdEntry& e) {
    const std::uint64_t size = std::uint64_t{tiffTypeSize(e.type)} * e.count;
    if (tiffTypeSize(e.type) == 0) {
        return std::nullopt;
    }
    const std::uint64_t at = size <= 4 ? e.valueOffset : e.value;
    if (at + size > d.size()) {
        return std::nullopt;
    }
    return d.subspan(static_cast<std::size_t>(at), static_cast<std::size_t>(size));
}

}  // namespace vantrel
