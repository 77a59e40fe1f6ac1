#include "hdr_pass.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "error.h"
#include "sdr_white.h"
#include "tone_map.h"

namespace vantrel {
namespace {

[[noreturn]] void scratchFailed() {
    const int err = fileErrno();
    throw ConvertError(ExitCode::OutputUnwritable,
                       err != 0 ? std::strerror(err) : "the scratch file cannot be read");
}

// scRGB defines 1.0 as 80 nits.
constexpr float kScrgbWhiteNits = 80.0F;
// SDR white where the picture has no witness of its own, whatever its pixel format: the
// reference white of BT.2408, where PQ content puts graphics and paper white, and close to
// the 200 nits at which the desktop captures we have seen compose their SDR content.
constexpr float kDefaultWhiteNits = 203.0F;

}  // namespace

HdrBands::HdrBands(JxrDecoder& decoder, const PixelFormat& format, const RowDecodeOptions& decode,
                   float explicitWhiteNits, std::FILE* scratch)
    : scratch_(scratch),
      height_(decoder.outputHeight()),
      bandRows_(decoder.bandHeight()),
      stride_(decoder.bandStride()) {
    const std::uint32_t width = decoder.outputWidth();
    std::vector<float> rgba(4 * static_cast<std::size_t>(width));
    PeakEstimator estimator;
    SdrWhiteDetector detector;
    const bool recognise = explicitWhiteNits <= 0.0F && SdrWhiteDetector::applies(format);
    BandPipeline pipeline(decoder);
    for (BandPipeline::Band band = pipeline.next(); band.data != nullptr; band = pipeline.next()) {
        for (std::uint32_t i = 0; i < band.rows; ++i) {
            decodeRow(format, decode, band.data + i * stride_, width, rgba.data());
            if (recognise) {
                detector.addRow(rgba.data(), width);
            }
            if (format.alpha) {
                compositeOverWhite(rgba.data(), width, format.premultiplied);
            }
            estimator.addRow(rgba.data(), width);
            gamut_.addRow(rgba.data(), width);
        }
        errno = 0;
        if (std::fwrite(band.data, stride_, band.rows, scratch_) != band.rows) {
            scratchFailed();
        }
        pipeline.done();
    }
    errno = 0;
    if (std::fflush(scratch_) != 0 || std::fseek(scratch_, 0, SEEK_SET) != 0) {
        scratchFailed();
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
    band_.resize(stride_ * bandRows_);
}

BandPipeline::Band HdrBands::next() {
    if (y_ >= height_) {
        return {};
    }
    const std::uint32_t rows = std::min(bandRows_, height_ - y_);
    errno = 0;
    if (std::fread(band_.data(), stride_, rows, scratch_) != rows) {
        scratchFailed();
    }
    const BandPipeline::Band band{band_.data(), y_, rows};
    y_ += rows;
    return band;
}

}  // namespace vantrel
