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

}  // namespace

HdrBands::HdrBands(JxrDecoder& decoder, const PixelFormat& format, const RowDecodeOptions& decode,
                   float sdrWhiteNits, std::FILE* scratch)
    : scratch_(scratch),
      height_(decoder.outputHeight()),
      bandRows_(decoder.bandHeight()),
      stride_(decoder.bandStride()) {
    const std::uint32_t width = decoder.outputWidth();
    std::vector<float> rgba(4 * static_cast<std::size_t>(width));
    PeakEstimator estimator;
    SdrWhiteDetector detector;
    const bool recognise = sdrWhiteNits <= 0.0F && SdrWhiteDetector::applies(format);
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
    // PQ content has its own white (--pq-white); the rest is scRGB.
    float whiteNits = kScrgbWhiteNits;
    if (format.kind == SampleKind::Rgb101010) {
        whiteNits = decode.pqWhiteNits;
    } else if (recognise) {
        levels_.whiteScale = 1.0F / detector.level();
        levels_.sdrContent = detector.level() > 1.0F;
        whiteNits = kScrgbWhiteNits / levels_.whiteScale;
    } else if (sdrWhiteNits > 0.0F) {
        levels_.whiteScale = kScrgbWhiteNits / sdrWhiteNits;
        whiteNits = sdrWhiteNits;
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
