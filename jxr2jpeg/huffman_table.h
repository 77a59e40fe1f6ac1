// A JPEG Huffman table: the form stored in the file, a 16-bit lookahead table for decoding and
// the code of every symbol for encoding; and optimal tables made from symbol counts.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace vantrel {

struct HuffmanTable {
    std::array<std::uint8_t, 17> bits{};  // bits[l]: number of codes of length l
    std::vector<std::uint8_t> values;
    // Decoding: for each 16-bit lookahead, the code length (high byte, 0 = invalid) and symbol.
    std::vector<std::uint16_t> lookup;
    // Encoding: code and length per symbol.
    std::array<std::uint16_t, 256> code{};
    std::array<std::uint8_t, 256> length{};
    bool present = false;

    // Fills the lookup and code tables from bits and values; false if they are inconsistent.
    bool build();
};

// Optimal code lengths limited to 16 bits for these counts, with one reserved symbol so that
// no code consists of ones only.
void makeOptimalTable(const std::array<std::uint64_t, 256>& counts, HuffmanTable& table);

}  // namespace vantrel
