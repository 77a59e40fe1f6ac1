#include "convert.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "band_pipeline.h"
#include "container.h"
#include "error.h"
#include "huffman_optimizer.h"
#include "input_file.h"
#include "jpeg_writer.h"
#include "jxr_decoder.h"
#include "orientation.h"
#include "oriented_picture.h"
#include "pixels.h"
#include "safe_output.h"
#include "tone_map.h"

namespace vantrel {
namespace {

// 8-bit RGB/BGR without alpha goes to libjpeg as decoded: no conversion at all.
std::optional<RowLayout> directLayout(const PixelFormat& f) {
    if (f.kind != SampleKind::U8 || f.alpha) {
        return std::nullopt;
    }
    if (f.model == ColorModel::Rgb) {
        return f.channels == 3 ? RowLayout::Rgb : RowLayout::Rgbx;
    }
    if (f.model == ColorModel::Bgr) {
        return f.channels == 3 ? RowLayout::Bgr : RowLayout::Bgrx;
    }
    return std::nullopt;
}

// The profile's data colour space (header bytes 16 to 19) is RGB.
bool describesRgb(std::span<const std::uint8_t> icc) {
    constexpr std::string_view kRgb = "RGB ";
    return icc.size() >= 128 && std::equal(kRgb.begin(), kRgb.end(), icc.begin() + 16);
}

// Converts one decoded row to 8-bit RGB.
class RowConverter {
  public:
    RowConverter(const JxrImageInfo& info, const ConvertOptions& options, float peak,
                 std::uint32_t width)
        : format_(info.format),
          decode_{info.blackWhiteInverted, options.pqWhiteNits},
          toneMapper_(peak),
          rgba_(4 * static_cast<std::size_t>(width)) {}

    void convert(const std::uint8_t* src, std::uint32_t width, std::uint32_t y, std::uint8_t* rgb) {
        if (format_.kind == SampleKind::U8 && format_.model == ColorModel::Gray) {
            for (std::uint32_t x = 0; x < width; ++x) {
                rgb[3 * x] = rgb[3 * x + 1] = rgb[3 * x + 2] = src[x];
            }
            return;
        }
        decodeRow(format_, decode_, src, width, rgba_.data());
        // Straight 8/16-bit alpha is composited on the coded values, as Windows shows it;
        // linear (HDR) content is composited in linear light.
        if (format_.alpha) {
            compositeOverWhite(rgba_.data(), width, format_.premultiplied);
        }
        if (format_.linear()) {
            toneMapper_.mapRow(rgba_.data(), width, y, rgb);
        } else {
            quantizeCoded(rgba_.data(), width, rgb);
        }
    }

  private:
    PixelFormat format_;
    RowDecodeOptions decode_;
    ToneMapper toneMapper_;
    std::vector<float> rgba_;
};

// The luminance that 99.9% of the pixels stay below, from a reduced-resolution decode.
float measurePeak(std::span<const std::uint8_t> data, const ContainerInfo& container,
                  const JxrImageInfo& info, const ConvertOptions& options) {
    unsigned scaleLog2 = 0;
    while (scaleLog2 < 3 &&
           (std::uint64_t{info.width} >> scaleLog2) * (std::uint64_t{info.height} >> scaleLog2) >
               1'000'000) {
        ++scaleLog2;
    }
    JxrDecoder decoder(data, scaleLog2, container.droppedEntries);
    const std::uint32_t width = decoder.outputWidth();
    std::vector<float> rgba(4 * static_cast<std::size_t>(width));
    const RowDecodeOptions decode{info.blackWhiteInverted, options.pqWhiteNits};
    PeakEstimator estimator;
    BandPipeline pipeline(decoder);
    for (BandPipeline::Band band = pipeline.next(); band.data != nullptr; band = pipeline.next()) {
        for (std::uint32_t i = 0; i < band.rows; ++i) {
            decodeRow(info.format, decode, band.data + i * decoder.bandStride(), width,
                      rgba.data());
            if (info.format.alpha) {
                compositeOverWhite(rgba.data(), width, info.format.premultiplied);
            }
            estimator.addRow(rgba.data(), width);
        }
        pipeline.done();
    }
    return estimator.percentile(0.999);
}

void convertParsed(std::span<const std::uint8_t> data, const ContainerInfo& container,
                   const ConvertOptions& options, std::FILE* out) {
    JxrDecoder decoder(data, 0, container.droppedEntries);
    const JxrImageInfo& info = decoder.info();
    const std::uint32_t width = info.width;
    const std::uint32_t height = info.height;
    const bool oriented = info.orientation != Orientation::Normal;

    float peak = 1.0F;
    if (info.format.linear()) {
        peak =
            options.hdrPeak > 0.0F ? options.hdrPeak : measurePeak(data, container, info, options);
    }
    const std::optional<RowLayout> direct = oriented ? std::nullopt : directLayout(info.format);

    std::vector<std::uint8_t> xmp(container.xmp.begin(), container.xmp.end());
    resetXmpOrientation(xmp);
    const OrientedSize size = orientedSize(info.orientation, width, height);
    JpegSettings settings;
    settings.width = size.width;
    settings.height = size.height;
    settings.quality = options.quality;
    settings.layout = direct.value_or(RowLayout::Rgb);
    settings.dpiX = swapsSides(info.orientation) ? info.dpiY : info.dpiX;
    settings.dpiY = swapsSides(info.orientation) ? info.dpiX : info.dpiY;
    // An HDR source's profile describes its linear data, not the sRGB we write; a gray or
    // CMYK profile describes samples we have turned into RGB.
    if (!info.format.linear() && describesRgb(container.icc)) {
        settings.icc = container.icc;
    }
    settings.exif = container.exif;
    settings.xmp = xmp;
    // Large pictures get their optimal Huffman tables in a streamed second pass, so memory
    // stays small whatever the size.
    const bool streamed =
        out != nullptr &&
        coefficientBytes(settings) > static_cast<std::uint64_t>(options.memoryBudgetMb) << 20;
    settings.optimizeCoding = !streamed;
    std::optional<ScratchFile> scratch;
    if (streamed) {
        scratch.emplace(options.scratchFolder);
    }
    std::optional<JpegWriter> writer;
    if (out != nullptr) {
        writer.emplace(streamed ? scratch->file() : out, settings);
    }

    const std::uint32_t bandRows = decoder.bandHeight();
    const std::size_t rgbStride = 3 * static_cast<std::size_t>(width);
    std::vector<std::uint8_t> rgbBand(direct ? 0 : rgbStride * bandRows);
    std::optional<OrientedPicture> turned;
    if (oriented && writer) {
        // Strips of a quarter of the budget keep a turned picture's peak near an upright one's.
        turned.emplace(info.orientation, width, height, options.scratchFolder,
                       static_cast<std::size_t>(options.memoryBudgetMb) << 18);
    }
    std::vector<std::uint8_t*> rows(bandRows);
    RowConverter converter(info, options, peak, width);

    BandPipeline pipeline(decoder);
    for (BandPipeline::Band band = pipeline.next(); band.data != nullptr; band = pipeline.next()) {
        for (std::uint32_t i = 0; i < band.rows; ++i) {
            // libjpeg only reads the rows, whatever its prototype says.
            auto* src = const_cast<std::uint8_t*>(band.data) + i * decoder.bandStride();
            if (direct) {
                rows[i] = src;
                continue;
            }
            rows[i] = rgbBand.data() + i * rgbStride;
            converter.convert(src, width, band.y + i, rows[i]);
        }
        if (turned) {
            turned->append(rgbBand.data(), band.rows, rgbStride);
        } else if (writer) {
            writer->writeRows(rows.data(), band.rows);
        }
        pipeline.done();
    }
    if (turned) {
        for (std::uint32_t y = 0; y < size.height; ++y) {
            // libjpeg only reads the rows, whatever its prototype says.
            auto* row = const_cast<std::uint8_t*>(turned->row(y));
            writer->writeRows(&row, 1);
        }
    }
    if (writer) {
        writer->finish();
    }
    if (streamed) {
        if (std::fflush(scratch->file()) != 0) {
            throw ConvertError(ExitCode::OutputUnwritable, std::strerror(errno));
        }
        optimizeHuffman(scratch->file(), out);
    }
}

}  // namespace

void convertImage(std::span<const std::uint8_t> data, const ConvertOptions& options,
                  std::FILE* out) {
    convertParsed(data, readContainer(data), options, out);
}

void convertFile(const std::string& input, const std::string& output,
                 const ConvertOptions& options) {
    const InputFile file(input);
    // Before the output is looked at: "not JPEG XR" comes before "already exists".
    const ContainerInfo container = readContainer(file.bytes());
    SafeOutput target(output);
    ConvertOptions withScratch = options;
    withScratch.scratchFolder = folderOf(output);
    try {
        convertParsed(file.bytes(), container, withScratch, target.file());
    } catch (const ConvertError& e) {
        if (e.code() == ExitCode::OutputUnwritable) {
            target.fail(e.what());
        }
        throw;
    }
    target.commit();
}

}  // namespace vantrel
