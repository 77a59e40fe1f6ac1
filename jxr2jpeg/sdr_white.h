// Recognises HDR desktop and game captures made on Windows by the level at which the system
// composed SDR content: Windows puts SDR white at its "SDR content brightness" (80 to 480 nits,
// scRGB 1.0 to 6.0) and stores no trace of that setting in the file, so the only witness is
// the picture itself. SDR content there is neutral where it is white or grey, at that level
// times the sRGB curve of whole 8-bit codes: a white plateau of window backgrounds, or the
// greys of a dark desktop, its text and their antialiased edges. The level is taken where
// either shows: a white plateau with greys on its steps below, or many grey levels that all
// sit on the steps of one white and nothing else does. Lossy coding moves values a little, so
// "neutral" and "on a step" allow a few tenths of a percent.
#pragma once

#include <cstdint>
#include <vector>

#include "pixel_format.h"

namespace vantrel {

class SdrWhiteDetector {
  public:
    SdrWhiteDetector();
    // Only float scRGB (half or single) can be such a capture: it is what the system composes in.
    static bool applies(const PixelFormat& format) {
        return format.kind == SampleKind::Half || format.kind == SampleKind::Float;
    }
    // Raw decoded values, before compositing.
    void addRow(const float* rgba, std::uint32_t width);
    // The recognised SDR white level (above 1.0), or 1.0 when the picture is not such a capture.
    float level() const;

  private:
    // Near-neutral pixels counted per half-float value of their mean (a bin per value up to
    // the highest level).
    std::vector<std::uint32_t> bins_;
    std::uint64_t total_ = 0;
};

}  // namespace vantrel
