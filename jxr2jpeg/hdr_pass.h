// HDR pictures are read twice: the highlight curve needs the brightest levels of the whole
// picture before its first row is written, and a reduced-resolution decode averages small
// highlights away. A first full-resolution decode measures the picture; the conversion then
// decodes it again, unless the decoded rows fit in memory (see DecodedStore). Keeping larger
// pictures took 8 bytes a pixel (66 MB for 4K) of scratch data on the output's disk, or more
// memory than a 4K conversion may use even in a compact form, while the second decode costs
// about a third more time.
#pragma once

#include <cstdint>

#include "decoded_store.h"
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

class HdrMeasure {
  public:
    // Decodes and measures the whole picture. `explicitWhiteNits` is SDR white as given
    // (--sdr-white, or --pq-white for PQ, whose decode options then use it), or 0 to find it:
    // from a Windows capture's SDR content, else the default white, never above the picture's
    // brightest level. PQ is then decoded with 1.0 at 80 nits, as scRGB.
    // Throws ConvertError.
    // The decoded bands go to `keep` as well, when there is one.
    HdrMeasure(JxrDecoder& decoder, const PixelFormat& format, const RowDecodeOptions& decode,
               float explicitWhiteNits, DecodedStore* keep);

    // Levels in the scaled units, whiteScale applied.
    const HdrLevels& levels() const { return levels_; }
    const GamutRange& gamut() const { return gamut_; }

  private:
    HdrLevels levels_;
    GamutRange gamut_;
};

}  // namespace vantrel
