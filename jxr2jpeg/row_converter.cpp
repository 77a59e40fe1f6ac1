#include "row_converter.h"

#include "icc_profile.h"

namespace vantrel {

PixelFormat effectiveFormat(PixelFormat format, std::span<const std::uint8_t> icc) {
    if (format.kind == SampleKind::Rgb101010 && !describesPq(icc)) {
        format.kind = SampleKind::Rgb101010Plain;
    }
    return format;
}

void RowConverter::convert(const std::uint8_t* src, std::uint32_t width, std::uint32_t y,
                           std::uint8_t* rgb) {
    if (format_.kind == SampleKind::U8 && format_.model == ColorModel::Gray) {
        for (std::uint32_t x = 0; x < width; ++x) {
            rgb[3 * x] = rgb[3 * x + 1] = rgb[3 * x + 2] = src[x];
        }
        return;
    }
    decodeRow(format_, decode_, src, width, rgba_.data());
    if (whiteScale_ != 1.0F) {
        for (std::size_t i = 0; i < rgba_.size(); i += 4) {
            rgba_[i] *= whiteScale_;
            rgba_[i + 1] *= whiteScale_;
            rgba_[i + 2] *= whiteScale_;
        }
    }
    // Straight 8/16-bit alpha is composited on the coded values, as Windows shows it;
    // linear (HDR) content is composited in linear light.
    if (format_.alpha) {
        compositeOverWhite(rgba_.data(), width, format_.premultiplied);
    }
    if (format_.linear()) {
        toneMapper_.mapRow(rgba_.data(), width, y, rgb);
        if (gainMap_ != nullptr) {
            gainMap_->addRow(rgba_.data(), rgb, y);
        }
    } else {
        quantizeCoded(rgba_.data(), width, rgb);
    }
}

}  // namespace vantrel
