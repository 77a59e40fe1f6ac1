#include "convert.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "band_pipeline.h"
#include "container.h"
#include "decoded_store.h"
#include "error.h"
#include "gain_map_container.h"
#include "gain_map_output.h"
#include "hdr_pass.h"
#include "huffman_optimizer.h"
#include "icc_profile.h"
#include "input_file.h"
#include "jpeg_writer.h"
#include "jxr_decoder.h"
#include "orientation.h"
#include "oriented_picture.h"
#include "pixels.h"
#include "row_converter.h"
#include "safe_output.h"
#include "sandbox.h"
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

void convertParsed(std::span<const std::uint8_t> data, const ContainerInfo& container,
                   const ConvertOptions& options, std::FILE* out) {
    JxrDecoder decoder(data, 0, container.droppedEntries);
    const JxrImageInfo info = decoder.info();
    const std::uint32_t width = info.width;
    const std::uint32_t height = info.height;
    const bool oriented = info.orientation != Orientation::Normal;

    const PixelFormat format = effectiveFormat(info.format, container.icc);
    // PQ without a white of its own is decoded as scRGB (1.0 = 80 nits) and its white found.
    const bool pq = format.kind == SampleKind::Rgb101010;
    const RowDecodeOptions decode{info.blackWhiteInverted,
                                  options.pqWhiteNits > 0.0F ? options.pqWhiteNits : 80.0F};
    // HDR pictures are decoded and measured first, then decoded again for the band loop, or
    // kept from the first decode where that fits in half the budget.
    const std::uint64_t budget = static_cast<std::uint64_t>(options.memoryBudgetMb) << 20;
    std::optional<HdrMeasure> measured;
    std::optional<DecodedStore> store;
    HdrLevels hdr;
    if (format.linear()) {
        if (DecodedStore::bytesFor(decoder.bandStride(), height) <= budget / 2) {
            store.emplace(decoder.bandStride(), height);
        }
        measured.emplace(decoder, format, decode, pq ? options.pqWhiteNits : options.sdrWhiteNits,
                         store ? &*store : nullptr);
        if (!store) {
            decoder = JxrDecoder(data, 0, container.droppedEntries);  // the first one's memory goes
        }
        hdr = measured->levels();
        if (options.hdrPeak > 0.0F) {
            hdr.peak = options.hdrPeak;
        }
    }
    // Content beyond SDR white gets a gain map, so HDR displays can show it as it was. What the
    // curve leaves above white is clipped there, so the map reaches the headroom anyway.
    const ToneMapper curve(hdr.peak, hdr.sdrContent);
    GainMapParams mapParams;
    if (measured) {
        const GamutRange& gamut = measured->gamut();
        mapParams =
            gainMapParams(hdr.headroom, std::min(curve.curve(hdr.headroom), 1.0F),
                          gamut.lowestBoost(hdr.whiteScale, curve.active(), mapParams.offset),
                          gamut.highestBoost(hdr.whiteScale, curve));
    }
    const bool withGainMap =
        options.gainMap && out != nullptr && mapParams.maxLog2 >= kMinHeadroomLog2;
    const std::optional<RowLayout> direct = oriented ? std::nullopt : directLayout(format);

    std::vector<std::uint8_t> xmp(container.xmp.begin(), container.xmp.end());
    resetXmpOrientation(xmp);
    std::vector<std::uint8_t> isoVersion;
    std::vector<std::uint8_t> mpf;
    std::optional<GainMapOutput> gainMap;
    if (withGainMap) {
        xmp = primaryXmp(xmp);
        isoVersion = isoVersionBlock();
        mpf = mpfPlaceholder();
    }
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
    if (!format.linear() && describesRgb(container.icc)) {
        settings.icc = container.icc;
    }
    if (withGainMap) {
        settings.icc = srgbProfile();
        settings.app2 = {isoVersion, mpf};
    }
    settings.exif = container.exif;
    settings.xmp = xmp;
    // Large pictures get their optimal Huffman tables in a streamed second pass, so memory
    // stays small whatever the size.
    // What the first pass kept counts against the budget too.
    const std::uint64_t coefficientBudget =
        budget - (store ? DecodedStore::bytesFor(decoder.bandStride(), height) : 0);
    const bool streamed = out != nullptr && coefficientBytes(settings) > coefficientBudget;
    settings.optimizeCoding = !streamed;
    if (withGainMap) {
        // The map's coefficients share the budget with the primary's; where the primary
        // streams, so does the map.
        gainMap.emplace(mapParams, width, height, info.orientation,
                        streamed ? 0 : coefficientBudget - coefficientBytes(settings),
                        options.scratchFolder);
    }
    std::optional<ScratchFile> scratch;
    // Counts the symbols as the bands are encoded, so only the rewrite waits for the last one.
    std::optional<SymbolCounter> counter;
    if (streamed) {
        scratch.emplace(options.scratchFolder);
        counter.emplace();
    }
    const long start = out != nullptr ? std::ftell(out) : 0;
    std::optional<JpegWriter> writer;
    if (streamed) {
        writer.emplace(scratch->file(), settings,
                       [&counter](std::span<const std::uint8_t> bytes) { counter->push(bytes); });
    } else if (out != nullptr) {
        writer.emplace(out, settings);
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
    RowConverter converter(format, decode, hdr, curve, width,
                           gainMap ? &gainMap->builder() : nullptr);

    // Kept rows are converted on the worker thread, leaving this one to compress; decoded ones
    // are decoded there and converted here.
    const bool kept = store.has_value();
    std::optional<BandPipeline> bands;
    if (kept) {
        bands.emplace(height, bandRows, rgbStride,
                      [&](std::uint32_t y, std::uint32_t count, std::uint8_t* dst) {
                          for (std::uint32_t i = 0; i < count; ++i) {
                              converter.convert(store->row(y + i), width, y + i,
                                                dst + i * rgbStride);
                          }
                      });
    } else {
        bands.emplace(decoder);
    }
    BandPipeline& pipeline = *bands;
    for (BandPipeline::Band band = pipeline.next(); band.data != nullptr; band = pipeline.next()) {
        for (std::uint32_t i = 0; i < band.rows; ++i) {
            // libjpeg only reads the rows, whatever its prototype says.
            auto* src = const_cast<std::uint8_t*>(band.data) + i * pipeline.stride();
            if (direct || (kept && !oriented)) {
                rows[i] = src;
                continue;
            }
            rows[i] = rgbBand.data() + i * rgbStride;
            if (kept) {
                std::memcpy(rows[i], src, rgbStride);
            } else {
                converter.convert(src, width, band.y + i, rows[i]);
            }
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
            throw ConvertError(ExitCode::OutputUnwritable, std::strerror(fileErrno()));
        }
        optimizeHuffman(scratch->file(), out, counter->finish());
    }
    if (gainMap) {
        gainMap->appendTo(out, start);
    }
}

}  // namespace

void convertImage(std::span<const std::uint8_t> data, const ConvertOptions& options,
                  std::FILE* out) {
    convertParsed(data, readContainer(data), options, out);
}

Written convertFile(const std::string& input, const std::string& output,
                    const ConvertOptions& options, const OutputOptions& outputOptions) {
    const InputFile file(input);
    // Replacing the source by its own JPEG would lose the picture.
    const bool outputIsInput =
        outputOptions.existing == Existing::Replace && file.isSameFile(output);
    // The input is in memory: the sandbox closes before any of its bytes are interpreted, and
    // from here on only the output folder can be written.
    enterSandbox({folderOf(output)});
    // Before the output is looked at: "not JPEG XR" comes before "already exists".
    const ContainerInfo container = readContainer(file.bytes());
    if (outputIsInput) {
        throw ConvertError(ExitCode::OutputExists, "the output file " + output +
                                                       " is the input file and was left as it is");
    }
    SafeOutput target(output, outputOptions.existing);
    if (outputOptions.keepDate) {
        target.keepTime(file.modified());
    }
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
    return target.commit();
}

}  // namespace vantrel
