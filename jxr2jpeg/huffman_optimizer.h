// Re-codes a baseline JPEG with optimal Huffman tables while streaming it. libjpeg can only
// optimise tables by keeping every coefficient of the picture in memory; for large pictures
// the converter instead writes with the standard tables first and then rewrites the entropy
// data here, symbol by symbol. The symbols are counted either while that first file is
// written (SymbolCounter) or by reading it once more.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <span>

namespace vantrel {

struct SymbolCounts {
    std::array<std::array<std::uint64_t, 256>, 4> dc{};
    std::array<std::array<std::uint64_t, 256>, 4> ac{};
    std::array<bool, 4> dcUsed{};
    std::array<bool, 4> acUsed{};
};

// Counts the symbols of a JPEG whose bytes are pushed in order, as they are written, so the
// count is ready when the encoder ends and only the rewrite remains. It works in the caller's
// thread on the pushed bytes themselves, keeping only the headers and, between chunks, the
// few bytes of an MCU that a chunk did not finish.
class SymbolCounter {
  public:
    SymbolCounter();
    ~SymbolCounter();
    SymbolCounter(const SymbolCounter&) = delete;
    SymbolCounter& operator=(const SymbolCounter&) = delete;

    // Never throws a counting error; the first one is kept for finish().
    void push(std::span<const std::uint8_t> bytes);
    // After the last push. Throws as optimizeHuffman() does for a stream it cannot read.
    SymbolCounts finish();

  private:
    struct State;
    std::unique_ptr<State> state_;
    SymbolCounts counts_;
    std::exception_ptr failure_;
};

// Reads a single-scan baseline JPEG from `in` (rewound twice) and writes the same image to
// `out` with optimal tables. Throws ConvertError(OutputUnwritable) on read or write errors and
// ConvertError(Damaged) if `in` is not a JPEG of that kind.
void optimizeHuffman(std::FILE* in, std::FILE* out);

// The same with the counts already taken from `in`'s bytes; reads `in` once, from its start.
void optimizeHuffman(std::FILE* in, std::FILE* out, const SymbolCounts& counts);

}  // namespace vantrel
