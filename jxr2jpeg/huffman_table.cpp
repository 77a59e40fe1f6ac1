#include "huffman_table.h"

#include <algorithm>

namespace vantrel {

bool HuffmanTable::build() {
    lookup.assign(1U << 16, 0);
    std::uint32_t next = 0;
    std::size_t k = 0;
    for (unsigned l = 1; l <= 16; ++l) {
        for (unsigned i = 0; i < bits[l]; ++i, ++k) {
            if (k >= values.size() || next >= (1U << l)) {
                return false;
            }
            const std::uint8_t symbol = values[k];
            code[symbol] = static_cast<std::uint16_t>(next);
            length[symbol] = static_cast<std::uint8_t>(l);
            const std::uint32_t first = next << (16 - l);
            const std::uint32_t count = 1U << (16 - l);
            for (std::uint32_t j = 0; j < count; ++j) {
                lookup[first + j] = static_cast<std::uint16_t>((l << 8) | symbol);
            }
            ++next;
        }
        next <<= 1;
    }
    present = true;
    return true;
}

// Optimal code lengths limited to 16 bits (the classic JPEG procedure: merge the two rarest
// symbols until one tree is left, then move codes longer than 16 bits up the tree),
// with one reserved symbol so that no code consists of ones only.
void makeOptimalTable(const std::array<std::uint64_t, 256>& counts, HuffmanTable& table) {
    std::array<std::uint64_t, 257> freq{};
    std::copy(counts.begin(), counts.end(), freq.begin());
    freq[256] = 1;
    std::array<int, 257> codeSize{};
    std::array<int, 257> others{};
    others.fill(-1);
    for (;;) {
        int c1 = -1;
        int c2 = -1;
        for (int i = 0; i < 257; ++i) {  // the least frequent, ties to the larger index
            if (freq[static_cast<std::size_t>(i)] == 0) {
                continue;
            }
            if (c1 < 0 || freq[static_cast<std::size_t>(i)] <= freq[static_cast<std::size_t>(c1)]) {
                c1 = i;
            }
        }
        for (int i = 0; i < 257; ++i) {
            if (freq[static_cast<std::size_t>(i)] == 0 || i == c1) {
                continue;
            }
            if (c2 < 0 || freq[static_cast<std::size_t>(i)] <= freq[static_cast<std::size_t>(c2)]) {
                c2 = i;
            }
        }
        if (c2 < 0) {
            break;
        }
        freq[static_cast<std::size_t>(c1)] += freq[static_cast<std::size_t>(c2)];
        freq[static_cast<std::size_t>(c2)] = 0;
        ++codeSize[static_cast<std::size_t>(c1)];
        while (others[static_cast<std::size_t>(c1)] >= 0) {
            c1 = others[static_cast<std::size_t>(c1)];
            ++codeSize[static_cast<std::size_t>(c1)];
        }
        others[static_cast<std::size_t>(c1)] = c2;
        ++codeSize[static_cast<std::size_t>(c2)];
        while (others[static_cast<std::size_t>(c2)] >= 0) {
            c2 = others[static_cast<std::size_t>(c2)];
            ++codeSize[static_cast<std::size_t>(c2)];
        }
    }
    std::array<int, 33> bits{};
    for (int i = 0; i < 257; ++i) {
        if (codeSize[static_cast<std::size_t>(i)] > 0) {
            ++bits[static_cast<std::size_t>(std::min(codeSize[static_cast<std::size_t>(i)], 32))];
        }
    }
    for (int i = 32; i > 16; --i) {  // move codes longer than 16 bits up the tree
        while (bits[static_cast<std::size_t>(i)] > 0) {
            int j = i - 2;
            while (bits[static_cast<std::size_t>(j)] == 0) {
                --j;
            }
            bits[static_cast<std::size_t>(i)] -= 2;
            bits[static_cast<std::size_t>(i - 1)] += 1;
            bits[static_cast<std::size_t>(j + 1)] += 2;
            bits[static_cast<std::size_t>(j)] -= 1;
        }
    }
    int longest = 16;
    while (longest > 0 && bits[static_cast<std::size_t>(longest)] == 0) {
        --longest;
    }
    bits[static_cast<std::size_t>(longest)] -= 1;  // drop the reserved symbol's code
    table = HuffmanTable{};
    for (int l = 1; l <= 16; ++l) {
        table.bits[static_cast<std::size_t>(l)] =
            static_cast<std::uint8_t>(bits[static_cast<std::size_t>(l)]);
    }
    for (int size = 1; size <= 32; ++size) {  // symbols by code length, then by value
        for (int s = 0; s < 256; ++s) {
            if (codeSize[static_cast<std::size_t>(s)] == size) {
                table.values.push_back(static_cast<std::uint8_t>(s));
            }
        }
    }
    table.build();
}

}  // namespace vantrel
