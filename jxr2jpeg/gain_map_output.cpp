#include "gain_map_output.h"

#include <cerrno>
#include <cstring>

#include "error.h"
#include "gain_map_container.h"
#include "huffman_optimizer.h"
#include "orientation.h"

namespace vantrel {
namespace {

// The channels mostly move together: fine detail lives in the luma, and chroma at half
// resolution carries the colour of the gains at a fraction of the size.
constexpr int kMapQuality = 90;

[[noreturn]] void appendFailed() {
    const int err = fileErrno();
    throw ConvertError(ExitCode::OutputUnwritable,
                       err != 0 ? std::strerror(err) : "the gain map cannot be written");
}

}  // namespace

GainMapOutput::GainMapOutput(const GainMapParams& params, std::uint32_t width, std::uint32_t height,
                             Orientation orientation, std::uint64_t memoryBudget,
                             const std::string& scratchFolder)
    : orientation_(orientation),
      xmp_(gainMapXmp(params)),
      iso_(isoMetadataBlock(params)),
      scratch_(scratchFolder),
      builder_(width, height, params, [this](const std::uint8_t* rgb) { takeRow(rgb); }) {
    const OrientedSize size = orientedSize(orientation, builder_.width(), builder_.height());
    JpegSettings settings;
    settings.width = size.width;
    settings.height = size.height;
    settings.quality = kMapQuality;
    settings.halfChroma = true;
    settings.xmp = xmp_;
    settings.app2 = {iso_};
    // The same rule as for the primary, so the output does not depend on how it was made.
    streamed_ = coefficientBytes(settings) > memoryBudget;
    settings.optimizeCoding = !streamed_;
    if (streamed_) {
        counter_.emplace();
        writer_.emplace(scratch_.file(), settings,
                        [this](std::span<const std::uint8_t> bytes) { counter_->push(bytes); });
    } else {
        writer_.emplace(scratch_.file(), settings);
    }
    if (orientation != Orientation::Normal) {
        // Turned in strips through its own scratch file, as the primary is.
        turned_.emplace(orientation, builder_.width(), builder_.height(), scratchFolder,
                        static_cast<std::size_t>(memoryBudget >> 2));
    }
}

void GainMapOutput::takeRow(const std::uint8_t* rgb) {
    if (turned_) {
        turned_->append(rgb, 1, 3 * static_cast<std::size_t>(builder_.width()));
    } else {
        auto* row = const_cast<std::uint8_t*>(rgb);  // libjpeg only reads it
        writer_->writeRows(&row, 1);
    }
}

void GainMapOutput::appendTo(std::FILE* out, long primaryStart) {
    if (turned_) {
        const OrientedSize size = orientedSize(orientation_, builder_.width(), builder_.height());
        for (std::uint32_t y = 0; y < size.height; ++y) {
            auto* row = const_cast<std::uint8_t*>(turned_->row(y));  // libjpeg only reads it
            writer_->writeRows(&row, 1);
        }
    }
    writer_->finish();
    errno = 0;
    std::FILE* map = scratch_.file();
    if (std::fflush(out) != 0 || std::fseek(out, 0, SEEK_END) != 0) {
        appendFailed();
    }
    const long primaryEnd = std::ftell(out);
    if (primaryEnd < primaryStart || std::fflush(map) != 0 || std::fseek(map, 0, SEEK_SET) != 0) {
        appendFailed();
    }
    if (streamed_) {
        optimizeHuffman(map, out, counter_->finish());
    } else {
        std::vector<char> buffer(1 << 16);
        for (std::size_t n = 0; (n = std::fread(buffer.data(), 1, buffer.size(), map)) > 0;) {
            if (std::fwrite(buffer.data(), 1, n, out) != n) {
                appendFailed();
            }
        }
        if (std::ferror(map) != 0) {
            appendFailed();
        }
    }
    const long mapEnd = std::ftell(out);
    if (mapEnd < primaryEnd) {
        appendFailed();
    }
    const auto mapSize = static_cast<std::uint64_t>(mapEnd - primaryEnd);
    const auto primarySize = static_cast<std::uint64_t>(primaryEnd - primaryStart);
    if (primarySize + mapSize > 0xFFFFFFFFU) {
        throw ConvertError(ExitCode::TooLarge, "the image is too large for a gain map");
    }
    patchGainMapIndex(out, primaryStart, static_cast<std::uint32_t>(primarySize),
                      static_cast<std::uint32_t>(mapSize));
}

}  // namespace vantrel
