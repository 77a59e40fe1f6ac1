// Streams 8-bit rows into a baseline JPEG with libjpeg-turbo, markers included.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace vantrel {

// Byte order of the rows handed to the writer; the 4-byte layouts skip their fourth byte.
enum class RowLayout { Rgb, Bgr, Rgbx, Bgrx };

struct JpegSettings {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int quality = 90;         // 1..100; 4:2:0 chroma below 90, 4:4:4 from 90
    bool halfChroma = false;  // 4:2:0 whatever the quality
    RowLayout layout = RowLayout::Rgb;
    float dpiX = 96.0F;
    float dpiY = 96.0F;
    std::span<const std::uint8_t> icc;
    std::span<const std::uint8_t> exif;  // a TIFF block, written as APP1 "Exif"
    std::span<const std::uint8_t> xmp;
    std::vector<std::span<const std::uint8_t>> app2;  // further APP2 payloads, after the rest
    // Optimal Huffman tables make libjpeg keep every coefficient in memory; without them the
    // caller runs optimizeHuffman() over the result.
    bool optimizeCoding = true;
};

// Bytes libjpeg keeps for the whole picture when it optimises Huffman tables itself.
std::uint64_t coefficientBytes(const JpegSettings& settings);

// Sees every byte written to the file, in order, right after it is written.
using JpegTap = std::function<void(std::span<const std::uint8_t>)>;

// Every libjpeg failure becomes a ConvertError(OutputUnwritable) whose text is the reason,
// except memory running out, which is ConvertError(TooLarge); libjpeg's own exit handler is
// never used.
class JpegWriter {
  public:
    JpegWriter(std::FILE* out, const JpegSettings& settings, JpegTap tap = {});
    ~JpegWriter();
    JpegWriter(const JpegWriter&) = delete;
    JpegWriter& operator=(const JpegWriter&) = delete;

    void writeRows(std::uint8_t* const* rows, std::uint32_t count);
    void finish();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace vantrel
