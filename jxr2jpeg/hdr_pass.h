// HDR pictures are read twice: the highlight curve needs the brightest levels of the whole
// picture before its first row is written, and a reduced-resolution decode averages small
// highlights away. One full-resolution decode measures the picture and keeps the decoded bands
// in a nameless scratch file; the conversion then reads them back instead of decoding again.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "band_pipeline.h"
#include "gamut_range.h"
#include "jxr_decoder.h"
#include "pixels.h"

namespace vantrel {

struct HdrLevels {
    float peak = 1.0F;  // shown as white: the 99.99th percentile of toneNorm()
    // The brightest level the gain map restores: the brightest that is not a lone pixel, at
    // least the peak, and no more than a display can show (kMaxDisplayNits over SDR white).
    float headroom = 0.0F;
    float whiteScale = 1.0F;  // decoded scRGB times this puts SDR white at 1.0
    bool sdrContent = false;  // SDR content (a desktop) was found at that white
};

// The brightest HDR displays and the PQ signal itself end here.
inline constexpr float kMaxDisplayNits = 10000.0F;

class HdrBands {
  public:
    // Decodes the whole picture into `scratch`. `explicitWhiteNits` is SDR white as given
    // (--sdr-white, or --pq-white for PQ, whose decode options then use it), or 0 to find it:
    // from a Windows capture's SDR content, else the default white, never above the picture's
    // brightest level. PQ is then decoded with 1.0 at 80 nits, as scRGB.
    // Throws ConvertError.
    HdrBands(JxrDecoder& decoder, const PixelFormat& format, const RowDecodeOptions& decode,
             float explicitWhiteNits, std::FILE* scratch);

    // Levels in the scaled units, whiteScale applied.
    const HdrLevels& levels() const { return levels_; }
    const GamutRange& gamut() const { return gamut_; }

    // The decoded bands again, in order, as BandPipeline hands them out.
    BandPipeline::Band next();
    void done() {}

  private:
    std::FILE* scratch_;
    std::uint32_t height_;
    std::uint32_t bandRows_;
    std::size_t stride_;
    std::uint32_t y_ = 0;
    std::vector<std::uint8_t> band_;
    HdrLevels levels_;
    GamutRange gamut_;
};

}  // namespace vantrel
