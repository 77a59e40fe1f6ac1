// Re-codes a baseline JPEG with optimal Huffman tables while streaming it. libjpeg can only
// optimise tables by keeping every coefficient of the picture in memory; for large pictures
// the converter instead writes with the standard tables first and then rewrites the entropy
// data here, symbol by symbol, in two sequential reads of that first file.
#pragma once

#include <cstdio>

namespace vantrel {

// Reads a single-scan baseline JPEG from `in` (rewound twice) and writes the same image to
// `out` with optimal tables. Throws ConvertError(OutputUnwritable) on read or write errors and
// ConvertError(Damaged) if `in` is not a JPEG of that kind.
void optimizeHuffman(std::FILE* in, std::FILE* out);

}  // namespace vantrel
