// Every pixel format: a picture made here, stored with jxrlib's encoder, converted by the
// program, decoded again and compared by PSNR with a float reference of the same picture.
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <cstring>

#include "jxr_fixture.h"
#include "test_support.h"

using namespace vantrel::test;

namespace {

constexpr std::uint32_t kWidth = 64;
constexpr std::uint32_t kHeight = 48;

// How the test stores one format: sample encoding, channel order, alpha handling.
struct FormatCase {
    const char* name;
    const char* kind;   // u8 u16 fix16 fix32 half float 555 565 101010(plain) rgbe bw
    const char* order;  // letters: R G B A Y(gray) C M K(cmyk; "C M Y K" use c,m,y,k) x(pad)
    bool premultiplied;
};

bool isLinear(const std::string& kind) {
    return kind == "fix16" || kind == "fix32" || kind == "half" || kind == "float" ||
           kind == "rgbe";
}

// The picture, sRGB-coded: smooth ramps in each channel, stripes of partial transparency.
void pattern(std::uint32_t x, std::uint32_t y, float rgba[4]) {
    rgba[0] = static_cast<float>(x) / (kWidth - 1);
    rgba[1] = static_cast<float>(y) / (kHeight - 1);
    rgba[2] = 1.0F - static_cast<float>(x + y) / (kWidth + kHeight);
    rgba[3] = (x / 8) % 2 == 0 ? 1.0F : 0.2F + 0.6F * static_cast<float>(y) / (kHeight - 1);
}

template <typename T>
void put(std::vector<std::uint8_t>& buf, std::size_t at, T v) {
    std::memcpy(buf.data() + at, &v, sizeof v);
}

void putSample(const std::string& kind, std::vector<std::uint8_t>& buf, std::size_t pixelAt,
               int index, float v) {
    if (kind == "u8") {
        buf[pixelAt + static_cast<std::size_t>(index)] =
            static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0F, 1.0F) * 255));
    } else if (kind == "u16") {
        put(buf, pixelAt + 2 * static_cast<std::size_t>(index),
            static_cast<std::uint16_t>(std::lround(std::clamp(v, 0.0F, 1.0F) * 65535)));
    } else if (kind == "fix16") {
        put(buf, pixelAt + 2 * static_cast<std::size_t>(index),
            static_cast<std::int16_t>(std::lround(v * 8192)));
    } else if (kind == "fix32") {
        put(buf, pixelAt + 4 * static_cast<std::size_t>(index),
            static_cast<std::int32_t>(std::lround(v * 16777216.0)));
    } else if (kind == "half") {
        put(buf, pixelAt + 2 * static_cast<std::size_t>(index), floatToHalf(v));
    } else if (kind == "float") {
        put(buf, pixelAt + 4 * static_cast<std::size_t>(index), v);
    }
}

// Builds the stored pixels and the expected 8-bit RGB output for one format.
void build(const FormatCase& format, JxrFixture& fx, std::vector<std::uint8_t>& expected) {
    const std::string kind = format.kind;
    const std::string order = format.order;
    const std::size_t rowBytes = jxrRowBytes(format.name, kWidth);
    QVERIFY(rowBytes > 0);
    fx.format = format.name;
    fx.width = kWidth;
    fx.height = kHeight;
    fx.pixels.assign(rowBytes * kHeight, 0);
    expected.assign(static_cast<std::size_t>(kWidth) * kHeight * 3, 0);
    const bool linear = isLinear(kind);
    const bool alpha = order.find('A') != std::string::npos;
    const std::size_t bytesPerPixel = rowBytes / kWidth;
    for (std::uint32_t y = 0; y < kHeight; ++y) {
        for (std::uint32_t x = 0; x < kWidth; ++x) {
            float p[4];
            pattern(x, y, p);
            const float a = alpha ? p[3] : 1.0F;
            float coded[3] = {p[0], p[1], p[2]};
            if (order[0] == 'Y' || kind == "bw") {
                const float g = kind == "bw" ? (((x / 8 + y / 8) % 2) ? 1.0F : 0.0F)
                                             : 0.3F * p[0] + 0.6F * p[1] + 0.1F * p[2];
                coded[0] = coded[1] = coded[2] = g;
            }
            if (order[0] == 'c') {
                const float k = 0.2F;  // ink values below; what they show is the reference
                for (float& c : coded) {
                    c = c * (1.0F - k);
                }
            }
            const std::size_t at = y * rowBytes + x * bytesPerPixel;
            float stored[3];
            for (int c = 0; c < 3; ++c) {
                stored[c] = linear ? srgbDecodeRef(coded[c]) : coded[c];
                if (format.premultiplied) {
                    stored[c] *= a;
                }
            }
            // Reference: over white, in coded space for SDR, in linear light for linear data.
            for (int c = 0; c < 3; ++c) {
                const float out = linear ? srgbEncodeRef(srgbDecodeRef(coded[c]) * a + (1.0F - a))
                                         : coded[c] * a + (1.0F - a);
                expected[(y * kWidth + x) * 3 + static_cast<std::size_t>(c)] =
                    static_cast<std::uint8_t>(std::lround(std::clamp(out, 0.0F, 1.0F) * 255));
            }
            if (kind == "bw") {
                const bool white = coded[0] > 0.5F;
                if (white != fx.blackIsOne) {  // bit 1 is white unless the flag says otherwise
                    fx.pixels[y * rowBytes + x / 8] |= static_cast<std::uint8_t>(0x80U >> (x % 8));
                }
                continue;
            }
            if (kind == "555" || kind == "565") {
                const float gBits = kind == "565" ? 63.0F : 31.0F;
                const auto r = static_cast<std::uint16_t>(std::lround(coded[0] * 31));
                const auto g = static_cast<std::uint16_t>(std::lround(coded[1] * gBits));
                const auto b = static_cast<std::uint16_t>(std::lround(coded[2] * 31));
                put(fx.pixels, at,
                    static_cast<std::uint16_t>(kind == "565" ? (r << 11) | (g << 5) | b
                                                             : (r << 10) | (g << 5) | b));
                continue;
            }
            if (kind == "101010plain") {
                const auto q = [](float v) {
                    return static_cast<std::uint32_t>(std::lround(v * 1023));
                };
                put(fx.pixels, at, (q(coded[0]) << 20) | (q(coded[1]) << 10) | q(coded[2]));
                continue;
            }
            if (kind == "101010") {
                // PQ with BT.2020 primaries; 1.0 linear = 203 cd/m2; the profile says so.
                fx.icc = pqProfileRef();
                const float l[3] = {srgbDecodeRef(coded[0]) * 203.0F,
                                    srgbDecodeRef(coded[1]) * 203.0F,
                                    srgbDecodeRef(coded[2]) * 203.0F};
                const float r2020 = 0.6274F * l[0] + 0.3293F * l[1] + 0.0433F * l[2];
                const float g2020 = 0.0691F * l[0] + 0.9195F * l[1] + 0.0114F * l[2];
                const float b2020 = 0.0164F * l[0] + 0.0880F * l[1] + 0.8956F * l[2];
                const auto q = [](float nits) {
                    return static_cast<std::uint32_t>(std::lround(pqEncodeRef(nits) * 1023));
                };
                put(fx.pixels, at, (q(r2020) << 20) | (q(g2020) << 10) | q(b2020));
                continue;
            }
            if (kind == "rgbe") {
                const float m = std::max({stored[0], stored[1], stored[2]});
                if (m > 1e-30F) {
                    int e = 0;
                    std::frexp(m, &e);
                    for (int c = 0; c < 3; ++c) {
                        fx.pixels[at + static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(
                            std::min(255.0F, std::ldexp(stored[c], 8 - e)));
                    }
                    fx.pixels[at + 3] = static_cast<std::uint8_t>(e + 128);
                }
                continue;
            }
            for (std::size_t i = 0; i < order.size(); ++i) {
                float v = 0.0F;
                switch (order[i]) {
                    case 'R':
                        v = stored[0];
                        break;
                    case 'G':
                        v = stored[1];
                        break;
                    case 'B':
                        v = stored[2];
                        break;
                    case 'Y':
                        v = stored[0];
                        break;
                    case 'A':
                        v = a;
                        break;
                    case 'c':
                        v = 1.0F - coded[0] / 0.8F;
                        break;
                    case 'm':
                        v = 1.0F - coded[1] / 0.8F;
                        break;
                    case 'y':
                        v = 1.0F - coded[2] / 0.8F;
                        break;
                    case 'k':
                        v = 0.2F;
                        break;
                    default:
                        continue;  // padding
                }
                putSample(kind, fx.pixels, at, static_cast<int>(i), v);
            }
        }
    }
}

const FormatCase kFormatCases[] = {
    {"BlackWhite", "bw", "Y", false},
    {"8bppGray", "u8", "Y", false},
    {"16bppGray", "u16", "Y", false},
    {"16bppGrayFixedPoint", "fix16", "Y", false},
    {"16bppGrayHalf", "half", "Y", false},
    {"32bppGrayFixedPoint", "fix32", "Y", false},
    {"32bppGrayFloat", "float", "Y", false},
    {"24bppRGB", "u8", "RGB", false},
    {"24bppBGR", "u8", "BGR", false},
    {"32bppBGR", "u8", "BGRx", false},
    {"32bppRGB", "u8", "RGBx", false},
    {"96bppRGBFloat", "float", "RGB", false},
    {"32bppRGBA", "u8", "RGBA", false},
    {"32bppPRGBA", "u8", "RGBA", true},
    {"48bppRGB", "u16", "RGB", false},
    {"48bppRGBFixedPoint", "fix16", "RGB", false},
    {"48bppRGBHalf", "half", "RGB", false},
    {"64bppRGBFixedPoint", "fix16", "RGBx", false},
    {"64bppRGBHalf", "half", "RGBx", false},
    {"96bppRGBFixedPoint", "fix32", "RGB", false},
    {"128bppRGBFixedPoint", "fix32", "RGBx", false},
    {"128bppRGBFloat", "float", "RGBx", false},
    {"32bppBGRA", "u8", "BGRA", false},
    {"64bppRGBA", "u16", "RGBA", false},
    {"64bppRGBAFixedPoint", "fix16", "RGBA", false},
    {"64bppRGBAHalf", "half", "RGBA", false},
    {"128bppRGBAFixedPoint", "fix32", "RGBA", false},
    {"128bppRGBAFloat", "float", "RGBA", false},
    {"32bppPBGRA", "u8", "BGRA", true},
    {"64bppPRGBA", "u16", "RGBA", true},
    {"128bppPRGBAFloat", "float", "RGBA", true},
    {"16bppRGB555", "555", "RGB", false},
    {"16bppRGB565", "565", "RGB", false},
    {"32bppRGB101010", "101010", "RGB", false},
    {"32bppRGB101010", "101010plain", "RGB", false},
    {"32bppRGBE", "rgbe", "RGB", false},
    {"32bppCMYK", "u8", "cmyk", false},
    {"64bppCMYK", "u16", "cmyk", false},
    {"40bppCMYKAlpha", "u8", "cmykA", false},
    {"80bppCMYKAlpha", "u16", "cmykA", false},
};

}  // namespace

class PixelFormatsTest : public QObject {
    Q_OBJECT

  private slots:
    void formats_data() {
        QTest::addColumn<int>("formatCase");
        QTest::addColumn<int>("alphaMode");
        QTest::addColumn<bool>("blackIsOne");
        for (int i = 0; i < static_cast<int>(std::size(kFormatCases)); ++i) {
            const std::string order = kFormatCases[i].order;
            if (order.find('A') != std::string::npos) {
                QTest::newRow((std::string(kFormatCases[i].name) + " planar").c_str())
                    << i << 2 << false;
                QTest::newRow((std::string(kFormatCases[i].name) + " interleaved").c_str())
                    << i << 3 << false;
            } else if (std::string(kFormatCases[i].kind) == "101010plain") {
                QTest::newRow("32bppRGB101010 without a PQ profile") << i << 0 << false;
            } else {
                QTest::newRow(kFormatCases[i].name) << i << 0 << false;
            }
        }
        QTest::newRow("BlackWhite 0 is white") << 0 << 0 << true;
    }

    void formats() {
        QFETCH(int, formatCase);
        QFETCH(int, alphaMode);
        QFETCH(bool, blackIsOne);
        JxrFixture fx;
        fx.alphaMode = alphaMode == 0 ? 2 : alphaMode;
        fx.blackIsOne = blackIsOne;
        std::vector<std::uint8_t> expected;
        build(kFormatCases[formatCase], fx, expected);
        const QString in = dir_.filePath(
            QString("in-%1-%2-%3.jxr").arg(formatCase).arg(alphaMode).arg(blackIsOne));
        const QString out = in + ".jpg";
        QVERIFY2(writeJxr(in.toStdString(), fx), "jxrlib could not encode the fixture");
        const RunResult r = runConverter(guiArgs(in, out, 95));
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.err.isEmpty());
        const DecodedJpeg jpeg = readJpeg(out);
        QVERIFY(jpeg.ok);
        QCOMPARE(jpeg.width, static_cast<int>(kWidth));
        QCOMPARE(jpeg.height, static_cast<int>(kHeight));
        const double quality = psnr(jpeg.rgb, expected);
        const double floor = std::string(kFormatCases[formatCase].kind) == "bw" ? 24.0 : 34.0;
        QVERIFY2(quality >= floor, qPrintable(QString("PSNR %1 dB").arg(quality)));
    }

    // The 8-bit fast path hands libjpeg the decoded bytes: same output as libjpeg on them.
    void eightBitIsDecodedBytes() {
        const QString in = testDataFile("wpf-samples__tulipfarm.wdp");
        const QString ref = dir_.filePath("tulip.bmp");
        QCOMPARE(QProcess::execute("JxrDecApp", {"-i", in, "-o", ref}), 0);
        QCOMPARE(QProcess::execute(
                     "sh", {"-c", "cjpeg -quality 95 -sample 1x1 -optimize \"$0\" > \"$1\"", ref,
                            dir_.filePath("tulip-ref.jpg")}),
                 0);
        const QString out = dir_.filePath("tulip.jpg");
        QCOMPARE(runConverter(guiArgs(in, out, 95)).exitCode, 0);
        const DecodedJpeg ours = readJpeg(out);
        const DecodedJpeg theirs = readJpeg(dir_.filePath("tulip-ref.jpg"));
        QVERIFY(ours.ok && theirs.ok);
        QCOMPARE(ours.rgb.size(), theirs.rgb.size());
        QVERIFY(psnr(ours.rgb, theirs.rgb) > 60.0);
    }

    void realFiles_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("photo .wdp") << "wpf-samples__tulipfarm.wdp" << 640 << 480;
        QTest::newRow("HDR ruler") << "hdrimageviewer__Jxr_HdrRuler.jxr" << 192 << 108;
        QTest::newRow("float RGB with ICC") << "hdrimageviewer__Jxr_HdrWithIcc.jxr" << 51 << 34;
        QTest::newRow("PQ 101010 capture")
            << "hdrimageviewer__Jxr_HdrXboxOne_1025px.jxr" << 1025 << 576;
        QTest::newRow("BGRA planar alpha") << "imagecodecs__rgba32.jxr" << 100 << 100;
        QTest::newRow("gray") << "imagecodecs-samples__gray_u1.jxr" << 31 << 32;
        QTest::newRow("orientation 6") << "kimageformats__read__orientation6.jxr" << 480 << 160;
    }

    void realFiles() {
        QFETCH(QString, file);
        QFETCH(int, width);
        QFETCH(int, height);
        const QString out = dir_.filePath(file + ".jpg");
        const RunResult r = runConverter(guiArgs(testDataFile(file.toUtf8().constData()), out, 90));
        QCOMPARE(r.exitCode, 0);
        const DecodedJpeg jpeg = readJpeg(out);
        QVERIFY(jpeg.ok);
        QCOMPARE(jpeg.width, width);
        QCOMPARE(jpeg.height, height);
        // Not blank: a real picture has a spread of tones.
        const auto [lo, hi] = std::minmax_element(jpeg.rgb.begin(), jpeg.rgb.end());
        QVERIFY(*hi - *lo > 64);
    }

    // Alpha is shown over white: compare the planar-alpha sample with jxrlib's own RGBA.
    void realAlphaOverWhite() {
        const QString in = testDataFile("imagecodecs__rgba32.jxr");
        const QString out = dir_.filePath("rgba.jpg");
        QCOMPARE(runConverter(guiArgs(in, out, 95)).exitCode, 0);
        const QString raw = dir_.filePath("rgba.tif");
        QCOMPARE(QProcess::execute("JxrDecApp", {"-i", in, "-o", raw, "-c", "22"}), 0);
        QFile tif(raw);
        QVERIFY(tif.open(QIODevice::ReadOnly));
        const QByteArray bytes = tif.readAll();
        const int pixels = 100 * 100;
        QVERIFY(bytes.size() >= pixels * 4);
        // JxrDecApp writes one uncompressed little-endian strip of RGBA; find it.
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
        const auto u16 = [&](qsizetype at) { return data[at] | (data[at + 1] << 8); };
        const auto u32 = [&](qsizetype at) { return u16(at) | (u16(at + 2) << 16); };
        const qsizetype ifd = u32(4);
        qsizetype strip = -1;
        for (int e = 0; e < u16(ifd); ++e) {
            if (u16(ifd + 2 + 12 * e) == 273) {
                strip = u32(ifd + 2 + 12 * e + 8);
            }
        }
        QVERIFY(strip > 0 && strip + pixels * 4 <= bytes.size());
        std::vector<std::uint8_t> expected(static_cast<std::size_t>(pixels) * 3);
        for (int i = 0; i < pixels; ++i) {
            const auto* p = data + strip + 4 * i;
            const float a = p[3] / 255.0F;
            for (int c = 0; c < 3; ++c) {
                const float v = p[c] / 255.0F * a + (1.0F - a);  // TIFF order: RGBA
                expected[static_cast<std::size_t>(i) * 3 + static_cast<std::size_t>(c)] =
                    static_cast<std::uint8_t>(std::lround(v * 255));
            }
        }
        const DecodedJpeg jpeg = readJpeg(out);
        QVERIFY(jpeg.ok);
        QVERIFY2(psnr(jpeg.rgb, expected) > 30.0,
                 qPrintable(QString::number(psnr(jpeg.rgb, expected))));
    }

  private:
    QTemporaryDir dir_;
};

QTEST_GUILESS_MAIN(PixelFormatsTest)
#include "test_converter_pixel_formats.moc"
