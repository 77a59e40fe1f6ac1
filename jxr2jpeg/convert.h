// The conversion itself: JPEG XR bytes in, JPEG out, in bands of rows.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "converter_defaults.h"
#include "safe_output.h"

namespace vantrel {

struct ConvertOptions {
    int quality = kDefaultQuality;  // 1..100
    float hdrPeak = 0.0F;           // scRGB level that becomes white; 0 = measure it from the image
    // SDR white in nits of 32bppRGB101010 (PQ) content and of scRGB; 0 = find it (hdr_pass.h).
    float pqWhiteNits = 0.0F;
    float sdrWhiteNits = 0.0F;
    bool gainMap = true;  // append a gain map when the picture goes beyond SDR white
    // Above this many MB of JPEG coefficients, Huffman tables are optimised in a streamed
    // second pass over a scratch file instead of in memory; an HDR picture's decoded bands are
    // kept for its second pass within half of it, and count against it.
    int memoryBudgetMb = 40;
    std::string scratchFolder;  // where that scratch file lives (empty: the system's)
};

// Decodes `data` and writes the JPEG to `out`. Throws ConvertError. `out` may be null to decode
// and convert without writing (the fuzz target does this).
void convertImage(std::span<const std::uint8_t> data, const ConvertOptions& options,
                  std::FILE* out);

// What to do with the output file beyond writing it.
struct OutputOptions {
    Existing existing = Existing::Refuse;
    bool keepDate = false;  // the JPEG gets the source's modification time
};

// The whole job for one file with the never-partial output rules. Once the input is read, the
// process enters the sandbox (see sandbox.h) for good: call it in a process of its own, with a
// single thread.
Written convertFile(const std::string& input, const std::string& output,
                    const ConvertOptions& options, const OutputOptions& outputOptions = {});

}  // namespace vantrel
