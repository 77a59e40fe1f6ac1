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
#include <thread>

namespace vantrel {

struct SymbolCounts {
    std::array<std::array<std::uint64_t, 256>, 4> dc{};
    std::array<std::array<std::uint64_t, 256>, 4> ac{};
    std::array<bool, 4> dcUsed{};
    std::array<bool, 4> acUsed{};
};

// Counts the symbols of a JPEG whose bytes are pushed in order, on a thread of its own, so the
// count is ready when the encoder ends and only the rewrite remains. Holds a few chunks at most.
// Where no thread can be started, it counts from the written file at the end instead.
class SymbolCounter {
  public:
    SymbolCounter();
    ~SymbolCounter();
    SymbolCounter(const SymbolCounter&) = delete;
    SymbolCounter& operator=(const SymbolCounter&) = delete;

    // Waits while the counter is behind by a few chunks; never throws a counting error.
    void push(std::span<const std::uint8_t> bytes);
    // After the last push; `written` is the file that the pushed bytes went to, flushed.
    // Throws as optimizeHuffman() does for a stream it cannot read.
    SymbolCounts finish(std::FILE* written);

  private:
    void count();
    void close() noexcept;
    struct Shared;
    std::unique_ptr<Shared> shared_;
    SymbolCounts counts_;
    std::exception_ptr failure_;
    bool threaded_ = false;
    std::thread worker_;
};

// Reads a single-scan baseline JPEG from `in` (rewound twice) and writes the same image to
// `out` with optimal tables. Throws ConvertError(OutputUnwritable) on read or write errors and
// ConvertError(Damaged) if `in` is not a JPEG of that kind.
void optimizeHuffman(std::FILE* in, std::FILE* out);

// The same with the counts already taken from `in`'s bytes; reads `in` once, from its start.
void optimizeHuffman(std::FILE* in, std::FILE* out, const SymbolCounts& counts);

}  // namespace vantrel
