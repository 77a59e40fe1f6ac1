// vantrel-bench-hdr-source W H OUT.tif [capture]: a photo-like linear HDR picture as a 16-bit
// float RGBA TIFF that JxrEncApp turns into 64bppRGBAHalf. Smooth shapes, texture, and
// highlights up to about 8x SDR white, like a game or desktop capture with bright light sources.
// "capture" makes a desktop capture with SDR white at 200 nits (2.5): a UI bar with grey text
// at that white, a sun to 20x SDR white, four hot pixels, BT.2020 green and red patches and a
// patch of fine bright texture.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

std::uint16_t toHalf(float f) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    const std::uint32_t sign = (bits >> 16) & 0x8000U;
    const int exponent = static_cast<int>((bits >> 23) & 0xFFU) - 112;
    if (exponent <= 0) {
        return static_cast<std::uint16_t>(sign);
    }
    if (exponent >= 31) {
        return static_cast<std::uint16_t>(sign | 0x7BFFU);
    }
    return static_cast<std::uint16_t>(sign | (static_cast<std::uint32_t>(exponent) << 10) |
                                      ((bits >> 13) & 0x3FFU));
}

void put16(std::vector<std::uint8_t>& v, std::uint32_t x) {
    v.push_back(static_cast<std::uint8_t>(x));
    v.push_back(static_cast<std::uint8_t>(x >> 8));
}
void put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
    put16(v, x & 0xFFFFU);
    put16(v, x >> 16);
}

struct FileClose {
    void operator()(std::FILE* f) const noexcept { std::fclose(f); }
};

// The desktop capture's parts over the photo-like ground, in scRGB with SDR white at 2.5.
void shapeCapture(std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h, float& r,
                  float& g, float& b) {
    constexpr float white = 2.5F;
    auto set = [&](float vr, float vg, float vb) {
        r = vr;
        g = vg;
        b = vb;
    };
    const std::uint32_t bar = h / 20;
    if (y < bar) {
        // UI white with text in sRGB grey 96 and a light grey button (code 230).
        const bool text = y > bar / 3 && y < 2 * bar / 3 && (x / 3) % 4 != 0 && x % 97 < 60;
        const bool button = x > w - w / 8 && !text;
        const float v = text ? 0.117F : button ? 0.791F : 1.0F;
        set(white * v, white * v, white * v);
        return;
    }
    r *= white;
    g *= white;
    b *= white;
    const float dx = static_cast<float>(x) - 0.85F * static_cast<float>(w);
    const float dy = static_cast<float>(y) - 0.2F * static_cast<float>(h);
    const float d = std::sqrt(dx * dx + dy * dy) / static_cast<float>(h);
    if (d < 0.06F) {  // a sun to 20x SDR white
        const float v = white * 20.0F * (1.0F - d / 0.06F * 0.8F);
        set(v, v * 0.97F, v * 0.9F);
    }
    const std::uint32_t patch = h / 8;
    if (y > h / 2 && y < h / 2 + patch) {
        if (x > w / 10 && x < w / 10 + patch) {  // BT.2020 green at SDR white
            set(-0.5876F * white, 1.1329F * white, -0.1006F * white);
        } else if (x > w / 4 && x < w / 4 + patch) {  // BT.2020 red at 2x
            set(1.6605F * 2 * white, -0.1246F * 2 * white, -0.0182F * 2 * white);
        } else if (x > w / 2 && x < w / 2 + patch) {  // fine texture at 2x and 4x
            const float v = white * ((x + y) % 2 == 0 ? 2.0F : 4.0F);
            set(v, v, v);
        }
    }
    if ((x == w / 3 && y == h / 3) || (x == 2 * w / 3 && y == 3 * h / 4) ||
        (x == w / 5 && y == h - 3) || (x == w - 9 && y == h / 2)) {
        set(60000.0F, 60000.0F, 60000.0F);  // hot pixels
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: vantrel-bench-hdr-source WIDTH HEIGHT OUT.tif [capture]\n");
        return 2;
    }
    const bool capture = argc == 5 && std::strcmp(argv[4], "capture") == 0;
    const auto w = static_cast<std::uint32_t>(std::atoi(argv[1]));
    const auto h = static_cast<std::uint32_t>(std::atoi(argv[2]));
    const std::uint32_t dataBytes = w * h * 8;
    // Header, then the directory, then the bits-per-sample and sample-format arrays, then pixels.
    std::vector<std::uint8_t> head = {'I', 'I', 42, 0};
    put32(head, 8);
    const std::uint32_t entries = 11;
    const std::uint32_t arrays = 8 + 2 + entries * 12 + 4;
    const std::uint32_t pixels = arrays + 16;
    put16(head, entries);
    auto entry = [&](std::uint32_t tag, std::uint32_t type, std::uint32_t count,
                     std::uint32_t value) {
        put16(head, tag);
        put16(head, type);
        put32(head, count);
        put32(head, value);
    };
    entry(256, 4, 1, w);
    entry(257, 4, 1, h);
    entry(258, 3, 4, arrays);
    entry(259, 3, 1, 1);
    entry(262, 3, 1, 2);
    entry(273, 4, 1, pixels);
    entry(277, 3, 1, 4);
    entry(278, 4, 1, h);
    entry(279, 4, 1, dataBytes);
    entry(338, 3, 1, 2);
    entry(339, 3, 4, arrays + 8);
    put32(head, 0);
    for (int i = 0; i < 4; ++i) {
        put16(head, 16);
    }
    for (int i = 0; i < 4; ++i) {
        put16(head, 3);
    }
    std::unique_ptr<std::FILE, FileClose> out(std::fopen(argv[3], "wb"));
    if (!out) {
        return 1;
    }
    std::fwrite(head.data(), 1, head.size(), out.get());
    std::vector<std::uint16_t> row(static_cast<std::size_t>(w) * 4);
    std::uint32_t seed = 12345;
    for (std::uint32_t y = 0; y < h; ++y) {
        for (std::uint32_t x = 0; x < w; ++x) {
            const float fx = static_cast<float>(x) / static_cast<float>(w);
            const float fy = static_cast<float>(y) / static_cast<float>(h);
            seed = seed * 1664525U + 1013904223U;
            const float noise = static_cast<float>(seed >> 8) / 16777216.0F - 0.5F;
            float base = 0.18F + 0.15F * std::sin(fx * 23.0F + std::sin(fy * 7.0F) * 3.0F) *
                                     std::cos(fy * 17.0F + fx * 5.0F);
            base *= 1.0F + 0.1F * noise;
            // Two light sources well above SDR white.
            const float d1 = (fx - 0.7F) * (fx - 0.7F) + (fy - 0.3F) * (fy - 0.3F);
            const float d2 = (fx - 0.2F) * (fx - 0.2F) + (fy - 0.75F) * (fy - 0.75F);
            const float light = 8.0F * std::exp(-d1 * 60.0F) + 3.0F * std::exp(-d2 * 200.0F);
            float r = base * (0.9F + 0.3F * fx) + light;
            float g = base * (1.0F - 0.2F * fy) + light * 0.9F;
            float b = base * (0.8F + 0.4F * fy) + light * 0.7F;
            if (capture) {
                shapeCapture(x, y, w, h, r, g, b);
            }
            std::uint16_t* p = row.data() + static_cast<std::size_t>(x) * 4;
            p[0] = toHalf(r);
            p[1] = toHalf(g);
            p[2] = toHalf(b);
            p[3] = toHalf(1.0F);
        }
        std::fwrite(row.data(), 2, row.size(), out.get());
    }
    return 0;
}
