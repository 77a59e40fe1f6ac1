// vantrel-convert-floor: the work no converter can skip, timed in two parts. It decodes the
// whole JPEG XR image to memory with jxrlib (no conversion), then encodes those pixels with
// libjpeg-turbo from memory with the converter's settings. Prints "decode_s encode_s".
// 8-bit RGB/BGR inputs only give a meaningful floor; others encode their first bytes as RGB.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "error.h"
#include "jpeg_writer.h"
#include "jxr_decoder.h"

namespace {

struct FileClose {
    void operator()(std::FILE* f) const noexcept { std::fclose(f); }
};

std::vector<std::uint8_t> readFile(const char* path) {
    std::unique_ptr<std::FILE, FileClose> f(std::fopen(path, "rb"));
    std::vector<std::uint8_t> bytes;
    if (!f) {
        return bytes;
    }
    std::uint8_t buffer[1 << 16];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f.get())) > 0) {
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5 || std::string(argv[1]) != "-q") {
        std::fprintf(stderr, "usage: vantrel-convert-floor -q N INPUT OUTPUT\n");
        return 2;
    }
    using Clock = std::chrono::steady_clock;
    try {
        const std::vector<std::uint8_t> data = readFile(argv[3]);
        const auto t0 = Clock::now();
        vantrel::JxrDecoder decoder(data);
        const auto& info = decoder.info();
        const std::size_t stride = decoder.bandStride();
        // One buffer for the whole picture: the decode-to-memory every pipeline starts from.
        std::vector<std::uint8_t> image(stride * ((info.height + 15) / 16 * 16) + 128);
        std::uint8_t* base =
            image.data() + (128 - reinterpret_cast<std::uintptr_t>(image.data()) % 128) % 128;
        for (std::uint32_t y = 0; y < info.height; y += 16) {
            decoder.decodeBand(y, std::min<std::uint32_t>(16, info.height - y), base + y * stride);
        }
        const auto t1 = Clock::now();
        std::unique_ptr<std::FILE, FileClose> out(std::fopen(argv[4], "wb"));
        if (!out) {
            std::fprintf(stderr, "%s: cannot be created\n", argv[4]);
            return 7;
        }
        vantrel::JpegSettings settings;
        settings.width = info.width;
        settings.height = info.height;
        settings.quality = std::atoi(argv[2]);
        const bool bgr = info.format.model == vantrel::ColorModel::Bgr;
        const bool four = info.format.bitsPerPixel == 32;
        settings.layout = bgr ? (four ? vantrel::RowLayout::Bgrx : vantrel::RowLayout::Bgr)
                              : (four ? vantrel::RowLayout::Rgbx : vantrel::RowLayout::Rgb);
        vantrel::JpegWriter writer(out.get(), settings);
        std::vector<std::uint8_t*> rows(info.height);
        for (std::uint32_t y = 0; y < info.height; ++y) {
            rows[y] = base + y * stride;
        }
        writer.writeRows(rows.data(), info.height);
        writer.finish();
        out.reset();
        const auto t2 = Clock::now();
        std::printf("%.4f %.4f\n", std::chrono::duration<double>(t1 - t0).count(),
                    std::chrono::duration<double>(t2 - t1).count());
    } catch (const vantrel::ConvertError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return static_cast<int>(e.code());
    }
    return 0;
}
