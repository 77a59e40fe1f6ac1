#include "hdr_pass.h"

#include <algorithm>
#include <vector>

#include "band_pipeline.h"
#include "sdr_white.h"
#include "tone_map.h"

namespace vantrel {
namespace {

// scRGB defines 1.0 as 80 nits.
constexpr float kScrgbWhiteNits = 80.0F;
// SDR white where the picture has no witness of its own, whatever its pixel format: the
// reference white of BT.2408, where PQ content puts graphics and paper white, and close to
// the 200 nits at which the desktop captures we have seen compose their SDR content.
constexpr float kDefaultWhiteNits = 203.0F;

}  // namespace

HdrMeasure::HdrMeasure(JxrDecoder& decoder, const PixelFormat& format,
                       const RowDecodeOptions& decode, float explicitWhiteNits,
                       DecodedStore* keep) {
    const std::size_t stride = decoder.bandStride();
    const std::uint32_t width = decoder.outputWidth();
    std::vector<float> rgba(4 * static_cast<std::size_t>(width));
    PeakEstimator estimator;
    SdrWhiteDetector detector;
    const bool recognise = explicitWhiteNits <= 0.0F && SdrWhiteDetector::applies(format);
    BandPipeline pipeline(decoder);
    for (BandPipeline::Band band = pipeline.next(); band.data != nullptr; band = pipeline.next()) {
        for (std::uint32_t i = 0; i < band.rows; ++i) {
            decodeRow(format, decode, band.data + i * stride, width, rgba.data());
            if (recognise) {
                detector.addRow(rgba.data(), width);
            }
            if (format.alpha) {
                compositeOverWhite(rgba.data(), width, format.premultiplied);
            }
            estimator.addRow(rgba.data(), width);
            gamut_.addRow(rgba.data(), width);
        }
        if (keep != nullptr) {
            keep->append(band.data, band.rows);
        }
        pipeline.done();
    }
    float whiteNits = explicitWhiteNits;
    if (whiteNits > 0.0F) {
        // PQ is decoded with its white at 1.0 already.
        if (format.kind != SampleKind::Rgb101010) {
            levels_.whiteScale = kScrgbWhiteNits / whiteNits;
        }
    } else {
        // Decoded values are scRGB here, PQ included: 1.0 is 80 nits.
        float white = recognise ? detector.level() : 1.0F;
        levels_.sdrContent = white > 1.0F;
        if (!levels_.sdrContent) {
            // No witness: the reference white, or the picture's own brightest level where that
            // is lower, so that content within SDR white is never darkened.
            const float brightest = std::max(estimator.pairMaximum(), estimator.percentile(0.9999));
            white = std::clamp(brightest, 1.0F, kDefaultWhiteNits / kScrgbWhiteNits);
        }
        levels_.whiteScale = 1.0F / white;
        whiteNits = kScrgbWhiteNits * white;
    }
    // Nothing beyond what a display can show is kept, in the map or in the curve.
    const float cap = kMaxDisplayNits / whiteNits;
    const float peak = estimator.percentile(0.9999) * levels_.whiteScale;
    levels_.peak = std::min(peak, cap);
    levels_.headroom = std::min(std::max(estimator.pairMaximum() * levels_.whiteScale, peak), cap);
}

}  // namespace vantrel
