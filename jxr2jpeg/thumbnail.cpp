#include "thumbnail.h"

#include <algorithm>
#include <optional>

#include "band_pipeline.h"
#include "codestream_header.h"
#include "container.h"
#include "decoded_store.h"
#include "error.h"
#include "hdr_pass.h"
#include "input_file.h"
#include "jxr_decoder.h"
#include "orientation.h"
#include "png_writer.h"
#include "row_converter.h"
#include "safe_output.h"
#include "sandbox.h"

namespace vantrel {
namespace {

// Averages the decoded rows into the thumbnail's pixels as they arrive.
class BoxShrink {
  public:
    BoxShrink(std::uint32_t width, std::uint32_t height, std::uint32_t toWidth,
              std::uint32_t toHeight)
        : width_(width),
          height_(height),
          toWidth_(toWidth),
          toHeight_(toHeight),
          sums_(static_cast<std::size_t>(toWidth) * toHeight * 3),
          counts_(static_cast<std::size_t>(toWidth) * toHeight) {}

    void addRow(std::uint32_t y, const std::uint8_t* rgb) {
        const std::size_t ty = static_cast<std::uint64_t>(y) * toHeight_ / height_;
        for (std::uint32_t x = 0; x < width_; ++x) {
            const std::size_t at =
                ty * toWidth_ + static_cast<std::uint64_t>(x) * toWidth_ / width_;
            for (std::size_t c = 0; c < 3; ++c) {
                sums_[3 * at + c] += rgb[3 * std::size_t{x} + c];
            }
            ++counts_[at];
        }
    }

    std::vector<std::uint8_t> pixels() const {
        std::vector<std::uint8_t> out(sums_.size());
        for (std::size_t i = 0; i < out.size(); ++i) {
            const std::uint32_t n = std::max<std::uint32_t>(1, counts_[i / 3]);
            out[i] = static_cast<std::uint8_t>((sums_[i] + n / 2) / n);
        }
        return out;
    }

  private:
    std::uint32_t width_;
    std::uint32_t height_;
    std::uint32_t toWidth_;
    std::uint32_t toHeight_;
    std::vector<std::uint32_t> sums_;
    std::vector<std::uint32_t> counts_;
};

// The stored picture turned as its orientation says: jxrlib's order, the quarter turn
// clockwise first, then the flips.
std::vector<std::uint8_t> upright(const std::vector<std::uint8_t>& stored, std::uint32_t width,
                                  std::uint32_t height, Orientation o) {
    const OrientedSize size = orientedSize(o, width, height);
    const auto bits = static_cast<unsigned>(o);
    std::vector<std::uint8_t> out(stored.size());
    for (std::uint32_t oy = 0; oy < size.height; ++oy) {
        for (std::uint32_t ox = 0; ox < size.width; ++ox) {
            std::uint32_t x = (bits & 2U) != 0 ? size.width - 1 - ox : ox;
            std::uint32_t y = (bits & 1U) != 0 ? size.height - 1 - oy : oy;
            if ((bits & 4U) != 0) {
                const std::uint32_t sx = y;
                y = height - 1 - x;
                x = sx;
            }
            const std::uint8_t* from =
                stored.data() + (static_cast<std::size_t>(y) * width + x) * 3;
            std::copy(from, from + 3,
                      out.data() + (static_cast<std::size_t>(oy) * size.width + ox) * 3);
        }
    }
    return out;
}

}  // namespace

void makeThumbnail(const std::string& input, const std::string& output, int size,
                   const ConvertOptions& options) {
    const InputFile file(input);
    const std::string folder = folderOf(output);
    enterSandbox({folder});
    const ContainerInfo container = readContainer(file.bytes());
    // The size is known before the decoder is made, so that it decodes no more than needed.
    const JxrDecoder probe(file.bytes(), 0, container.droppedEntries);
    JxrDecoder decoder(file.bytes(),
                       thumbnailScaleLog2(probe.info().width, probe.info().height, size),
                       container.droppedEntries);
    const JxrImageInfo& info = decoder.info();
    const std::uint32_t width = decoder.outputWidth();
    const std::uint32_t height = decoder.outputHeight();
    const PixelFormat format = effectiveFormat(info.format, container.icc);
    // PQ without a white of its own is decoded as scRGB (1.0 = 80 nits) and its white found.
    const bool pq = format.kind == SampleKind::Rgb101010;
    const RowDecodeOptions decode{info.blackWhiteInverted,
                                  options.pqWhiteNits > 0.0F ? options.pqWhiteNits : 80.0F};

    const std::uint32_t longer = std::max(width, height);
    const auto side = static_cast<std::uint32_t>(std::min<std::int64_t>(size, longer));
    const std::uint32_t toWidth = std::max<std::uint32_t>(
        1, static_cast<std::uint32_t>(std::uint64_t{width} * side / longer));
    const std::uint32_t toHeight = std::max<std::uint32_t>(
        1, static_cast<std::uint32_t>(std::uint64_t{height} * side / longer));
    BoxShrink shrink(width, height, toWidth, toHeight);

    // A thumbnail's decode is small: HDR rows are kept from the measuring decode.
    std::optional<DecodedStore> store;
    HdrLevels hdr;
    if (format.linear()) {
        store.emplace(decoder.bandStride(), height);
        const HdrMeasure measured(decoder, format, decode,
                                  pq ? options.pqWhiteNits : options.sdrWhiteNits, &*store);
        hdr = measured.levels();
        if (options.hdrPeak > 0.0F) {
            hdr.peak = options.hdrPeak;
        }
    }
    const ToneMapper curve(hdr.peak, hdr.sdrContent);
    RowConverter converter(format, decode, hdr, curve, width, nullptr);
    std::vector<std::uint8_t> rgb(3 * static_cast<std::size_t>(width));
    if (store) {
        for (std::uint32_t y = 0; y < height; ++y) {
            converter.convert(store->row(y), width, y, rgb.data());
            shrink.addRow(y, rgb.data());
        }
    } else {
        BandPipeline pipeline(decoder);
        for (BandPipeline::Band band = pipeline.next(); band.data != nullptr;
             band = pipeline.next()) {
            for (std::uint32_t i = 0; i < band.rows; ++i) {
                converter.convert(band.data + i * pipeline.stride(), width, band.y + i, rgb.data());
                shrink.addRow(band.y + i, rgb.data());
            }
            pipeline.done();
        }
    }
    const OrientedSize turned = orientedSize(info.orientation, toWidth, toHeight);
    const std::vector<std::uint8_t> pixels =
        upright(shrink.pixels(), toWidth, toHeight, info.orientation);
    SafeOutput target(output, Existing::Replace);
    try {
        writePng(target.file(), turned.width, turned.height, pixels);
    } catch (const ConvertError& e) {
        target.fail(e.what());
    }
    target.commit();
}

unsigned thumbnailScaleLog2(std::uint32_t width, std::uint32_t height, int size) {
    const std::uint32_t longer = std::max(width, height);
    unsigned scale = 0;
    while (scale < 4 && (longer >> (scale + 1)) >= static_cast<std::uint32_t>(size)) {
        ++scale;
    }
    return scale;
}

}  // namespace vantrel
