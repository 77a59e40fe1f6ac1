// HDR behaviour: SDR-range content untouched, highlights rolled off with distinct tones and
// their hue kept, shadows and mid-tones kept, out-of-gamut colours desaturated rather than
// clipped, Windows captures brought to their SDR white, and the gain map that restores the
// highlights on HDR displays.
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <cstring>
#include <set>

#include "gain_map_reader.h"
#include "jxr_fixture.h"
#include "test_support.h"
#include "tone_map.h"

using namespace vantrel::test;

namespace {

// An opaque 64bppRGBAHalf (or 128bppRGBAFloat) picture from a function giving linear scRGB.
template <typename F>
JxrFixture halfImage(std::uint32_t w, std::uint32_t h, F colour, bool single = false) {
    JxrFixture fx;
    fx.format = single ? "128bppRGBAFloat" : "64bppRGBAHalf";
    fx.width = w;
    fx.height = h;
    const std::size_t size = single ? 16 : 8;
    fx.pixels.resize(static_cast<std::size_t>(w) * h * size);
    for (std::uint32_t y = 0; y < h; ++y) {
        for (std::uint32_t x = 0; x < w; ++x) {
            const std::array<float, 3> c = colour(x, y);
            std::uint8_t* p = fx.pixels.data() + (static_cast<std::size_t>(y) * w + x) * size;
            if (single) {
                const float v[4] = {c[0], c[1], c[2], 1.0F};
                std::memcpy(p, v, size);
            } else {
                const std::uint16_t v[4] = {floatToHalf(c[0]), floatToHalf(c[1]), floatToHalf(c[2]),
                                            floatToHalf(1.0F)};
                std::memcpy(p, v, size);
            }
        }
    }
    return fx;
}

using Rgb = std::array<float, 3>;

// A scene with an SDR-white bar, a horizontal sun ramp from 2x to 8x SDR white, and bright
// saturated patches on a mid-grey ground; the regions are 32 pixels wide bands.
Rgb scene(std::uint32_t x, std::uint32_t y) {
    const std::uint32_t band = x / 32;
    if (y >= 32) {
        // Lower half: the sun ramp over 256 pixels from x 0.
        return y < 64 && x < 256 ? Rgb{0, 0, 0} : Rgb{0.18F, 0.18F, 0.18F};
    }
    switch (band) {
        case 0:
            return {1.0F, 1.0F, 1.0F};
        case 1:
            return {2.0F, 0.0F, 0.0F};  // scRGB red beyond white
        case 2:
            return {3.0F, 1.0F, 0.0F};  // orange
        case 3:
            return {0.4F, 1.2F, 3.0F};  // sky blue
        case 4:
            return {2.5F, 2.0F, 0.3F};  // gold
        default:
            return {0.18F, 0.18F, 0.18F};
    }
}
Rgb sceneWithSun(std::uint32_t x, std::uint32_t y) {
    if (y >= 32 && y < 64 && x < 256) {
        const float v = 2.0F * std::exp2(2.0F * static_cast<float>(x) / 255.0F);
        return {v, v * 0.95F, v * 0.85F};
    }
    return scene(x, y);
}

// Mean RGB of the 24 x 24 interior of the 32 x 32 band `band` in the top rows.
Rgb patchMean(const DecodedJpeg& j, int band) {
    Rgb sum{0, 0, 0};
    int n = 0;
    for (int y = 4; y < 28; ++y) {
        for (int x = band * 32 + 4; x < band * 32 + 28; ++x) {
            for (int c = 0; c < 3; ++c) {
                sum[static_cast<std::size_t>(c)] +=
                    j.rgb[static_cast<std::size_t>((y * j.width + x) * 3 + c)];
            }
            ++n;
        }
    }
    for (float& v : sum) {
        v /= static_cast<float>(n);
    }
    return sum;
}

// Hue angle (degrees) and chroma of linear RGB, in a plain opponent space.
std::pair<float, float> hueChroma(const Rgb& c) {
    const float a = c[0] - 0.5F * (c[1] + c[2]);
    const float b = 0.8660254F * (c[1] - c[2]);
    return {std::atan2(b, a) * 57.29578F, std::hypot(a, b)};
}
Rgb linearOf(const Rgb& coded) {
    return {srgbDecodeRef(coded[0] / 255.0F), srgbDecodeRef(coded[1] / 255.0F),
            srgbDecodeRef(coded[2] / 255.0F)};
}

double meanChannel(const DecodedJpeg& j, int x0, int x1, int channel) {
    double sum = 0;
    int n = 0;
    for (int y = 4; y < j.height - 4; ++y) {
        for (int x = x0; x < x1; ++x) {
            sum += j.rgb[static_cast<std::size_t>((y * j.width + x) * 3 + channel)];
            ++n;
        }
    }
    return sum / n;
}

// The synthetic scenes here are scene-referred with SDR white at scRGB 1.0 (80 nits), and say
// so; without it they would take the default white of pictures that have no witness of their own.
QStringList sceneArgs(const QString& input, const QString& output) {
    return QStringList{"--sdr-white", "80"} + guiArgs(input, output, 95);
}

}  // namespace

class HdrTest : public QObject {
    Q_OBJECT

  private slots:
    // Float content within 0..1, pure white included, gives exactly what its 8-bit twin
    // gives, and no gain map.
    void sdrRangeEqualsEightBitTwin_data() {
        QTest::addColumn<bool>("single");
        QTest::newRow("half") << false;
        QTest::newRow("float") << true;
    }
    void sdrRangeEqualsEightBitTwin() {
        QFETCH(bool, single);
        constexpr std::uint32_t w = 64;
        constexpr std::uint32_t h = 48;
        auto code = [](std::uint32_t x, std::uint32_t y, int c) {
            if (x < 16 && y < 16) {
                return std::uint8_t{255};
            }
            return static_cast<std::uint8_t>((x * 4 + y * 3 + static_cast<std::uint32_t>(c) * 70) %
                                             256);
        };
        JxrFixture twin;
        twin.format = "24bppRGB";
        twin.width = w;
        twin.height = h;
        for (std::uint32_t y = 0; y < h; ++y) {
            for (std::uint32_t x = 0; x < w; ++x) {
                for (int c = 0; c < 3; ++c) {
                    twin.pixels.push_back(code(x, y, c));
                }
            }
        }
        const JxrFixture half = halfImage(
            w, h,
            [&](std::uint32_t x, std::uint32_t y) {
                return Rgb{srgbDecodeRef(code(x, y, 0) / 255.0F),
                           srgbDecodeRef(code(x, y, 1) / 255.0F),
                           srgbDecodeRef(code(x, y, 2) / 255.0F)};
            },
            single);
        const QString a = dir_.filePath(single ? "twin-float.jxr" : "twin-half.jxr");
        const QString b = dir_.filePath(single ? "float.jxr" : "half.jxr");
        QVERIFY(writeJxr(a.toStdString(), twin));
        QVERIFY(writeJxr(b.toStdString(), half));
        QCOMPARE(runConverter(guiArgs(a, a + ".jpg", 95)).exitCode, 0);
        QCOMPARE(runConverter(guiArgs(b, b + ".jpg", 95)).exitCode, 0);
        const DecodedJpeg ja = readJpeg(a + ".jpg");
        const DecodedJpeg jb = readJpeg(b + ".jpg");
        QVERIFY(ja.ok && jb.ok);
        QVERIFY2(ja.rgb == jb.rgb, qPrintable(QString("PSNR %1").arg(psnr(ja.rgb, jb.rgb))));
        QCOMPARE(mpfHeaderOffset(readBytes(b + ".jpg")), -1);
    }

    // Bright saturated colours keep their hue and most of their chroma (scRGB red used to
    // come out as (255,142,142)); mid-grey stays where SDR puts it.
    void brightColoursKeepHueAndChroma() {
        const QString in = dir_.filePath("scene.jxr");
        QVERIFY(writeJxr(in.toStdString(), halfImage(256, 64, scene)));
        QCOMPARE(runConverter(sceneArgs(in, in + ".jpg")).exitCode, 0);
        const DecodedJpeg j = readJpeg(in + ".jpg");
        QVERIFY(j.ok);
        for (int band = 1; band <= 4; ++band) {
            const Rgb source = scene(static_cast<std::uint32_t>(band) * 32, 0);
            const Rgb out = linearOf(patchMean(j, band));
            const auto [hueIn, chromaIn] = hueChroma(source);
            const auto [hueOut, chromaOut] = hueChroma(out);
            // Chroma relative to the brightest channel: how saturated the colour looks.
            const float satIn = chromaIn / std::max({source[0], source[1], source[2]});
            const float satOut = chromaOut / std::max({out[0], out[1], out[2]});
            const QString what = QString("band %1: out %2 %3 %4, hue %5 vs %6, sat %7 vs %8")
                                     .arg(band)
                                     .arg(out[0])
                                     .arg(out[1])
                                     .arg(out[2])
                                     .arg(hueOut)
                                     .arg(hueIn)
                                     .arg(satOut)
                                     .arg(satIn);
            QVERIFY2(std::abs(hueOut - hueIn) < 5.0F, qPrintable(what));
            QVERIFY2(satOut > 0.9F * satIn, qPrintable(what));
        }
        const Rgb grey = patchMean(j, 5);
        QVERIFY2(std::abs(grey[1] - srgbEncodeRef(0.18F) * 255.0F) <= 3.0F,
                 qPrintable(QString::number(grey[1])));
    }

    // A sun from 2x to 8x SDR white keeps at least 15 distinct output levels.
    void sunKeepsGradation() {
        const QString in = dir_.filePath("sun.jxr");
        QVERIFY(writeJxr(in.toStdString(), halfImage(256, 64, sceneWithSun)));
        QCOMPARE(runConverter(sceneArgs(in, in + ".jpg")).exitCode, 0);
        const DecodedJpeg j = readJpeg(in + ".jpg");
        QVERIFY(j.ok);
        std::set<long> levels;
        for (int x = 0; x < 256; ++x) {
            double sum = 0;
            for (int y = 36; y < 60; ++y) {
                sum += j.rgb[static_cast<std::size_t>((y * j.width + x) * 3 + 1)];
            }
            levels.insert(std::lround(sum / 24));
        }
        QVERIFY2(levels.size() >= 15, qPrintable(QString::number(levels.size())));
    }

    // Thin highlights count: on a picture above a million pixels, one-pixel lines at 2x and
    // 4x SDR white come out well apart, not both near white as a reduced-resolution
    // measurement (which blurs them into their surroundings) made them.
    void thinHighlightsMeasuredAtFullResolution() {
        constexpr std::uint32_t w = 1200;
        constexpr std::uint32_t h = 900;
        const QString in = dir_.filePath("lines.jxr");
        // The ground is a little warm: a neutral one happens to sit on the sRGB steps below 2.0,
        // and the picture would pass for a desktop capture with its white there.
        QVERIFY(writeJxr(in.toStdString(), halfImage(w, h, [](std::uint32_t x, std::uint32_t y) {
                             if (y % 8 != 4) {
                                 return Rgb{0.2F, 0.2F, 0.19F};
                             }
                             const float v = (x / 64) % 2 == 0 ? 2.0F : 4.0F;
                             return Rgb{v, v, v};
                         })));
        QCOMPARE(runConverter(sceneArgs(in, in + ".jpg")).exitCode, 0);
        const DecodedJpeg j = readJpeg(in + ".jpg");
        QVERIFY(j.ok);
        double sum[2] = {0, 0};
        double count[2] = {0, 0};
        for (std::uint32_t y = 4; y < h; y += 8) {
            for (std::uint32_t x = 0; x < w; ++x) {
                if (x % 64 >= 8 && x % 64 < 56) {
                    sum[(x / 64) % 2] += j.rgb[(static_cast<std::size_t>(y) * w + x) * 3 + 1];
                    ++count[(x / 64) % 2];
                }
            }
        }
        const double two = sum[0] / count[0];
        const double four = sum[1] / count[1];
        // With the peak at 4x the curve leaves about 11 codes between them; measured blurred,
        // both would be clipped at white.
        QVERIFY2(four - two >= 8.0, qPrintable(QString("%1 %2").arg(two).arg(four)));
    }

    // A Windows capture composes SDR content at its SDR white (here 200 nits, 2.5); it is
    // recognised by that plateau, and --sdr-white sets the level by hand.
    void capturesShowSdrContentAtSdrWhite_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<double>("grey");
        QTest::newRow("recognised") << QStringList{} << 188.0;
        QTest::newRow("set by hand") << QStringList{"--sdr-white", "200"} << 188.0;
        QTest::newRow("scRGB as stored") << QStringList{"--sdr-white", "80"} << -1.0;
    }
    void capturesShowSdrContentAtSdrWhite() {
        QFETCH(QStringList, options);
        QFETCH(double, grey);
        // UI white, UI grey (8-bit code 188 composed at that white), and an HDR highlight.
        const QString in = dir_.filePath("capture.jxr");
        const float uiGrey = 2.5F * srgbDecodeRef(188.0F / 255.0F);
        QVERIFY(writeJxr(in.toStdString(), halfImage(128, 32, [&](std::uint32_t x, std::uint32_t) {
                             const float v = x < 64 ? 2.5F : x < 96 ? uiGrey : 6.0F;
                             return Rgb{v, v, v};
                         })));
        const QString out = dir_.filePath("capture" + options.join("") + ".jpg");
        QCOMPARE(runConverter(options + guiArgs(in, out, 95)).exitCode, 0);
        const DecodedJpeg j = readJpeg(out);
        QVERIFY(j.ok);
        const double mean = meanChannel(j, 68, 92, 1);
        if (grey >= 0) {
            QVERIFY2(std::abs(mean - grey) <= 3.0, qPrintable(QString::number(mean)));
        } else {
            QVERIFY2(mean > 188.0 + 20, qPrintable(QString::number(mean)));
        }
    }

    // Captures without a white area still show their SDR white: a dark desktop's greys, its
    // text and the antialiased edges between them sit on the sRGB steps of one level (300 nits
    // here, away from the default), stored losslessly or lossily. The background, code 32,
    // comes out as 32.
    void darkDesktopsFindTheirWhite_data() {
        QTest::addColumn<int>("quantization");
        QTest::newRow("lossless") << 1;
        QTest::newRow("lossy") << 16;
    }
    void darkDesktopsFindTheirWhite() {
        QFETCH(int, quantization);
        const float white = 3.75F;
        auto composed = [&](float code) { return white * srgbDecodeRef(code / 255.0F); };
        JxrFixture fx = halfImage(256, 64, [&](std::uint32_t x, std::uint32_t y) {
            if (x >= 224) {
                return Rgb{15.0F, 12.0F, 9.0F};  // an HDR picture in a window
            }
            const std::uint32_t glyph = x % 16;
            float code = y < 8 ? 60.0F : y >= 56 ? 90.0F : 32.0F;  // title bar, status bar
            if (y % 16 >= 4 && y % 16 < 12 && glyph < 10) {
                // Text in code 220 (160 in the lower half) with antialiased edges.
                const float ink = y < 32 ? 220.0F : 160.0F;
                const float cover = glyph == 0 || glyph == 9   ? 0.25F
                                    : glyph == 1 || glyph == 8 ? 0.625F
                                                               : 1.0F;
                code = std::round(32.0F + (ink - 32.0F) * cover);
            }
            const float v = composed(code);
            return Rgb{v, v, v};
        });
        fx.quantization = quantization;
        const QString in = dir_.filePath(QString("dark-desktop-%1.jxr").arg(quantization));
        QVERIFY(writeJxr(in.toStdString(), fx));
        QCOMPARE(runConverter(guiArgs(in, in + ".jpg", 95)).exitCode, 0);
        const DecodedJpeg j = readJpeg(in + ".jpg");
        QVERIFY(j.ok);
        double sum = 0;
        int n = 0;
        for (int y = 13; y < 19; ++y) {  // between the text rows
            for (int x = 0; x < 200; ++x) {
                sum += j.rgb[static_cast<std::size_t>((y * j.width + x) * 3 + 1)];
                ++n;
            }
        }
        QVERIFY2(std::abs(sum / n - 32.0) <= 3.0, qPrintable(QString::number(sum / n)));
    }

    // The same light gives the same picture whatever its pixel format: a game scene without
    // SDR content, as half-float scRGB and as PQ, takes the one default white.
    void sameLightSamePictureInEveryFormat() {
        auto nits = [](std::uint32_t x, std::uint32_t) {
            return x < 32 ? 20.0F : x < 64 ? 60.0F : x < 96 ? 150.0F : 1000.0F;
        };
        const QString half = dir_.filePath("game-half.jxr");
        QVERIFY(
            writeJxr(half.toStdString(), halfImage(128, 32, [&](std::uint32_t x, std::uint32_t y) {
                         const float v = nits(x, y) / 80.0F;
                         return Rgb{v, v * 0.9F, v * 0.8F};
                     })));
        JxrFixture pq;
        pq.format = "32bppRGB101010";
        pq.width = 128;
        pq.height = 32;
        pq.icc = pqProfileRef();
        for (std::uint32_t y = 0; y < 32; ++y) {
            for (std::uint32_t x = 0; x < 128; ++x) {
                // The same colour in BT.2020 primaries.
                const float r = nits(x, y);
                const float g = 0.9F * r;
                const float b = 0.8F * r;
                const float r2 = 0.6274F * r + 0.3293F * g + 0.0433F * b;
                const float g2 = 0.0691F * r + 0.9195F * g + 0.0114F * b;
                const float b2 = 0.0164F * r + 0.0880F * g + 0.8956F * b;
                auto code = [](float v) {
                    return static_cast<std::uint32_t>(std::lround(pqEncodeRef(v) * 1023.0F));
                };
                const std::uint32_t word = (code(r2) << 20) | (code(g2) << 10) | code(b2);
                for (int i = 0; i < 4; ++i) {
                    pq.pixels.push_back(static_cast<std::uint8_t>(word >> (8 * i)));
                }
            }
        }
        const QString pqIn = dir_.filePath("game-pq.jxr");
        QVERIFY(writeJxr(pqIn.toStdString(), pq));
        QCOMPARE(runConverter(guiArgs(half, half + ".jpg", 95)).exitCode, 0);
        QCOMPARE(runConverter(guiArgs(pqIn, pqIn + ".jpg", 95)).exitCode, 0);
        const DecodedJpeg a = readJpeg(half + ".jpg");
        const DecodedJpeg b = readJpeg(pqIn + ".jpg");
        QVERIFY(a.ok && b.ok);
        for (int band = 0; band < 4; ++band) {
            const double fromHalf = meanChannel(a, band * 32 + 4, band * 32 + 28, 1);
            const double fromPq = meanChannel(b, band * 32 + 4, band * 32 + 28, 1);
            QVERIFY2(std::abs(fromHalf - fromPq) <= 3.0,
                     qPrintable(QString("band %1: %2 vs %3").arg(band).arg(fromHalf).arg(fromPq)));
        }
        // 60 nits, below the curve's knee, sits where 60 / 203 of SDR white belongs.
        const double expected = 255.0 * srgbEncodeRef(0.9F * 60.0F / 203.0F);
        QVERIFY2(std::abs(meanChannel(a, 36, 60, 1) - expected) <= 3.0,
                 qPrintable(QString("%1 vs %2").arg(meanChannel(a, 36, 60, 1)).arg(expected)));
    }

    // A desktop capture with a sun at 20x SDR white: the UI's white stays at 250 or above,
    // its light grey (code 230) and text grey (96) stay where the desktop had them, so text
    // keeps its contrast; the sun still reaches white.
    void desktopWhiteStaysWhiteBesideBrightHighlights() {
        const QString in = dir_.filePath("desktop-sun.jxr");
        const float white = 2.5F;
        auto composed = [&](float code) { return white * srgbDecodeRef(code / 255.0F); };
        QVERIFY(writeJxr(in.toStdString(), halfImage(160, 32, [&](std::uint32_t x, std::uint32_t) {
                             const float v = x < 64    ? white
                                             : x < 96  ? composed(230)
                                             : x < 128 ? composed(96)
                                                       : 20 * white;
                             return Rgb{v, v, v};
                         })));
        QCOMPARE(runConverter(guiArgs(in, in + ".jpg", 95)).exitCode, 0);
        const DecodedJpeg j = readJpeg(in + ".jpg");
        QVERIFY(j.ok);
        const double uiWhite = meanChannel(j, 4, 60, 1);
        const double lightGrey = meanChannel(j, 68, 92, 1);
        const double text = meanChannel(j, 100, 124, 1);
        const QString what = QString("%1 %2 %3").arg(uiWhite).arg(lightGrey).arg(text);
        QVERIFY2(uiWhite >= 250.0, qPrintable(what));
        QVERIFY2(std::abs(lightGrey - 230.0) <= 4.0, qPrintable(what));
        QVERIFY2(std::abs(text - 96.0) <= 2.0, qPrintable(what));
        QVERIFY(meanChannel(j, 132, 156, 1) >= 254.0);
        QVERIFY(readGainMapJpeg(in + ".jpg").error.isEmpty());
    }

    // The gain map rebuilds the HDR picture: highlights within 0.1 stop of the source in the
    // median, hue kept; the MPF index points at the second image's SOI; the primary's
    // compressed data is what it is without the map.
    void gainMapRebuildsTheHdrPicture() {
        const QString in = dir_.filePath("gain.jxr");
        QVERIFY(writeJxr(in.toStdString(), halfImage(256, 64, sceneWithSun)));
        const QString out = dir_.filePath("gain.jpg");
        QCOMPARE(runConverter(sceneArgs(in, out)).exitCode, 0);
        const GainMapJpeg g = readGainMapJpeg(out);
        QVERIFY2(g.error.isEmpty(), qPrintable(g.error));
        QVERIFY(g.mapStartsWithSoi);
        QCOMPARE(g.map.width, 256);
        QCOMPARE(g.map.height, 64);
        QVERIFY(g.headroom > 2.5F && std::abs(g.headroom - g.maxLog2) < 1e-3F);
        QVERIFY(g.primaryXmp.contains("hdrgm:Version=\"1.0\""));
        QVERIFY(
            g.primaryXmp.contains(QString("Item:Length=\"%1\"")
                                      .arg(readBytes(out).size() - g.mapOffset, 10, 10, QChar('0'))
                                      .toUtf8()));
        QVERIFY(g.mapXmp.contains("hdrgm:GainMapMax="));
        QVERIFY(!g.primary.icc.isEmpty());

        const std::vector<float> hdr = rebuildHdr(g);
        std::vector<float> stopError;
        std::vector<float> hueError;
        for (std::uint32_t y = 2; y < 62; ++y) {
            for (std::uint32_t x = 2; x < 254; ++x) {
                const Rgb src = sceneWithSun(x, y);
                if (std::max({src[0], src[1], src[2]}) <= 1.0F || x % 32 < 4 || x % 32 > 27 ||
                    (y > 28 && y < 36)) {
                    continue;  // highlights only, away from edges
                }
                const std::size_t i = (static_cast<std::size_t>(y) * 256 + x) * 3;
                const Rgb rebuilt{hdr[i], hdr[i + 1], hdr[i + 2]};
                const float lumIn = 0.2126F * src[0] + 0.7152F * src[1] + 0.0722F * src[2];
                const float lumOut =
                    0.2126F * rebuilt[0] + 0.7152F * rebuilt[1] + 0.0722F * rebuilt[2];
                stopError.push_back(std::abs(std::log2(lumOut / lumIn)));
                if (hueChroma(src).second > 0.2F * lumIn) {
                    hueError.push_back(std::abs(hueChroma(rebuilt).first - hueChroma(src).first));
                }
            }
        }
        const auto median = [](std::vector<float> v) {
            std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2),
                             v.end());
            return v[v.size() / 2];
        };
        QVERIFY(!stopError.empty() && !hueError.empty());
        QVERIFY2(median(stopError) < 0.1F, qPrintable(QString::number(median(stopError))));
        QVERIFY2(median(hueError) < 3.0F, qPrintable(QString::number(median(hueError))));

        const QString plain = dir_.filePath("gain-plain.jpg");
        QCOMPARE(runConverter(QStringList{"--no-gain-map"} + sceneArgs(in, plain)).exitCode, 0);
        QCOMPARE(mpfHeaderOffset(readBytes(plain)), -1);
        QCOMPARE(firstScanData(readBytes(plain)), firstScanData(readBytes(out)));
        QCOMPARE(readJpeg(plain).rgb, g.primary.rgb);
    }

    // The map's headroom comes from the brightest level that is more than a lone pixel, and
    // stops at what a display can show (10,000 nits over SDR white at 80): hot pixels leave it
    // where it is. Below a tenth of a stop or so no map is written at all. Either way the XMP
    // states the very numbers of the ISO block.
    void gainMapHeadroom_data() {
        QTest::addColumn<float>("sun");
        QTest::addColumn<float>("hot");       // two lone pixels at this level; 0 for none
        QTest::addColumn<float>("headroom");  // expected log2; 0 for no map
        const float k = 1.0F / 64.0F;
        const float four = std::log2((4.0F + k) / (1.0F + k));
        QTest::newRow("sun at 4x") << 4.0F << 0.0F << four;
        QTest::newRow("with hot pixels") << 4.0F << 60000.0F << four;
        QTest::newRow("capped") << 30000.0F << 0.0F << std::log2((125.0F + k) / (1.0F + k));
        QTest::newRow("0.02 stop") << std::exp2(0.02F) << 0.0F << 0.0F;
        QTest::newRow("0.08 stop") << std::exp2(0.08F) << 0.0F << 0.0F;
        QTest::newRow("0.5 stop") << std::exp2(0.5F) << 0.0F
                                  << std::log2((std::exp2(0.5F) + k) / (1.0F + k));
    }
    void gainMapHeadroom() {
        QFETCH(float, sun);
        QFETCH(float, hot);
        QFETCH(float, headroom);
        const QString in = dir_.filePath(QString("headroom-%1-%2.jxr").arg(sun).arg(hot));
        // A slightly warm ground, so the picture does not pass for a capture with SDR content.
        QVERIFY(
            writeJxr(in.toStdString(), halfImage(256, 128, [&](std::uint32_t x, std::uint32_t y) {
                         if (hot > 0 && ((x == 200 && y == 20) || (x == 30 && y == 100))) {
                             return Rgb{hot, hot, hot};
                         }
                         if (x / 32 == 2 && y / 32 == 1) {
                             return Rgb{sun, sun, sun};
                         }
                         return Rgb{0.3F, 0.29F, 0.27F};
                     })));
        QCOMPARE(runConverter(sceneArgs(in, in + ".jpg")).exitCode, 0);
        if (headroom == 0.0F) {
            QCOMPARE(mpfHeaderOffset(readBytes(in + ".jpg")), -1);
            return;
        }
        const GainMapJpeg g = readGainMapJpeg(in + ".jpg");
        QVERIFY2(g.error.isEmpty(), qPrintable(g.error));
        QVERIFY2(std::abs(g.maxLog2 - headroom) < 1e-3F,
                 qPrintable(QString("%1 vs %2").arg(g.maxLog2).arg(headroom)));
        QCOMPARE(g.headroom, g.maxLog2);
        auto xmpNumber = [&](const char* name) {
            const QRegularExpression re(QString("hdrgm:%1=\"([^\"]*)\"").arg(name));
            return re.match(QString::fromUtf8(g.mapXmp)).captured(1).toFloat();
        };
        QCOMPARE(xmpNumber("GainMapMax"), g.maxLog2);
        QCOMPARE(xmpNumber("GainMapMin"), g.minLog2);
        QCOMPARE(xmpNumber("HDRCapacityMax"), g.headroom);
        QCOMPARE(xmpNumber("OffsetSDR"), g.offsetSdr);
        QCOMPARE(xmpNumber("OffsetHDR"), g.offsetHdr);
    }

    // Fine bright texture (alternate pixels at 2x and 4x SDR white, across and down) keeps at
    // least 90 % of its contrast in the HDR picture the map rebuilds.
    void fineHighlightsKeepTheirContrast() {
        const QString in = dir_.filePath("texture.jxr");
        auto texture = [](std::uint32_t x, std::uint32_t y) {
            const float v = (x + y) % 2 == 0 ? 2.0F : 4.0F;
            return x >= 16 && x < 112 ? Rgb{v, v, v} : Rgb{0.3F, 0.29F, 0.27F};
        };
        QVERIFY(writeJxr(in.toStdString(), halfImage(128, 64, texture)));
        QCOMPARE(runConverter(sceneArgs(in, in + ".jpg")).exitCode, 0);
        const GainMapJpeg g = readGainMapJpeg(in + ".jpg");
        QVERIFY2(g.error.isEmpty(), qPrintable(g.error));
        const std::vector<float> hdr = rebuildHdr(g);
        double contrast = 0;
        int n = 0;
        for (std::uint32_t y = 8; y < 56; ++y) {
            for (std::uint32_t x = 24; x < 104; x += 2) {
                const std::size_t i = (static_cast<std::size_t>(y) * 128 + x) * 3 + 1;
                const float a = hdr[i];
                const float b = hdr[i + 3];
                contrast += std::abs(std::log2(a / b));  // 1 stop in the source
                ++n;
            }
        }
        QVERIFY2(contrast / n >= 0.9, qPrintable(QString::number(contrast / n)));
    }

    // BT.2020 primaries lie outside sRGB: the SDR picture lifts their negative channels
    // towards the luminance, and the map takes that back down as far as a gain map on an sRGB
    // picture can go, to the source with its negative channels at 0.
    void wideGamutColoursComeBackFromTheMap_data() {
        QTest::addColumn<Rgb>("colour");
        QTest::newRow("BT.2020 green") << Rgb{-0.5876F, 1.1329F, -0.1006F};
        QTest::newRow("BT.2020 red, 2x") << Rgb{2 * 1.6605F, 2 * -0.1246F, 2 * -0.0182F};
        QTest::newRow("BT.2020 blue") << Rgb{-0.0183F, -0.0786F, 1.0979F};
    }
    void wideGamutColoursComeBackFromTheMap() {
        QFETCH(Rgb, colour);
        const QString in = dir_.filePath(QString("gamut-%1.jxr").arg(colour[0]));
        // The colour on the left, a sun at 4x on the right, a warm ground between.
        QVERIFY(writeJxr(
            in.toStdString(), halfImage(128, 64, [&](std::uint32_t x, std::uint32_t) {
                return x < 32 ? colour : x >= 96 ? Rgb{4.0F, 4.0F, 4.0F} : Rgb{0.3F, 0.29F, 0.27F};
            })));
        QCOMPARE(runConverter(sceneArgs(in, in + ".jpg")).exitCode, 0);
        const GainMapJpeg g = readGainMapJpeg(in + ".jpg");
        QVERIFY2(g.error.isEmpty(), qPrintable(g.error));
        const std::vector<float> hdr = rebuildHdr(g);
        Rgb mean{0, 0, 0};
        for (std::uint32_t y = 8; y < 56; ++y) {
            for (std::uint32_t x = 8; x < 24; ++x) {
                for (std::size_t c = 0; c < 3; ++c) {
                    mean[c] += hdr[(static_cast<std::size_t>(y) * 128 + x) * 3 + c] / (48 * 16);
                }
            }
        }
        const Rgb reachable{std::max(colour[0], 0.0F), std::max(colour[1], 0.0F),
                            std::max(colour[2], 0.0F)};
        const QString what = QString("rebuilt %1 %2 %3, min %4")
                                 .arg(mean[0])
                                 .arg(mean[1])
                                 .arg(mean[2])
                                 .arg(g.minLog2);
        for (std::size_t c = 0; c < 3; ++c) {
            QVERIFY2(std::abs(mean[c] - reachable[c]) < 0.02F + 0.05F * reachable[c],
                     qPrintable(what));
        }
    }

    // A picture small enough is decoded once and kept for the second pass; without the memory
    // for that it is decoded twice. Both give the same picture and the same map.
    void keptOrDecodedAgainGiveTheSamePicture() {
        const QString in = dir_.filePath("kept.jxr");
        QVERIFY(writeJxr(in.toStdString(), halfImage(256, 64, sceneWithSun)));
        QCOMPARE(runConverter(sceneArgs(in, in + ".kept.jpg")).exitCode, 0);
        QCOMPARE(
            runConverter(QStringList{"--memory-budget", "0"} + sceneArgs(in, in + ".again.jpg"))
                .exitCode,
            0);
        const GainMapJpeg kept = readGainMapJpeg(in + ".kept.jpg");
        const GainMapJpeg again = readGainMapJpeg(in + ".again.jpg");
        QVERIFY(kept.error.isEmpty() && again.error.isEmpty());
        QCOMPARE(kept.primary.rgb, again.primary.rgb);
        QCOMPARE(kept.map.rgb, again.map.rgb);
    }

    // Highlights too rare to move the peak are clipped in the SDR picture, and the map brings
    // them back.
    void rareHighlightsComeBackFromTheMap() {
        const QString in = dir_.filePath("rare.jxr");
        QVERIFY(
            writeJxr(in.toStdString(), halfImage(300, 200, [](std::uint32_t x, std::uint32_t y) {
                         const float v = x / 2 == 50 && y / 2 == 50 ? 3.0F : 0.5F;
                         return Rgb{v, v, v};
                     })));
        QCOMPARE(runConverter(sceneArgs(in, in + ".jpg")).exitCode, 0);
        const GainMapJpeg g = readGainMapJpeg(in + ".jpg");
        QVERIFY2(g.error.isEmpty(), qPrintable(g.error));
        const std::vector<float> hdr = rebuildHdr(g);
        const float bright = hdr[(static_cast<std::size_t>(101) * 300 + 101) * 3 + 1];
        const float ground = hdr[(static_cast<std::size_t>(20) * 300 + 20) * 3 + 1];
        QVERIFY2(std::abs(std::log2(bright / 3.0F)) < 0.2F, qPrintable(QString::number(bright)));
        QVERIFY2(std::abs(std::log2(ground / 0.5F)) < 0.05F, qPrintable(QString::number(ground)));
    }

    // The map turns with the picture: a highlight stored top left shows top right after a
    // quarter turn clockwise, in the primary and in the map alike.
    void gainMapFollowsOrientation() {
        JxrFixture fx = halfImage(96, 64, [](std::uint32_t x, std::uint32_t y) {
            const float v = x < 32 && y < 32 ? 4.0F : 0.2F;
            return Rgb{v, v, v};
        });
        fx.orientation = 4;  // rotate 90 degrees clockwise
        const QString in = dir_.filePath("turned.jxr");
        QVERIFY(writeJxr(in.toStdString(), fx));
        QCOMPARE(runConverter(sceneArgs(in, in + ".jpg")).exitCode, 0);
        const GainMapJpeg g = readGainMapJpeg(in + ".jpg");
        QVERIFY2(g.error.isEmpty(), qPrintable(g.error));
        QCOMPARE(g.primary.width, 64);
        QCOMPARE(g.primary.height, 96);
        QCOMPARE(g.map.width, 64);
        QCOMPARE(g.map.height, 96);
        auto mapAt = [&](int x, int y) {
            return g.map.rgb[static_cast<std::size_t>((y * g.map.width + x) * 3 + 1)];
        };
        QVERIFY(mapAt(48, 16) > mapAt(16, 16) + 50);
        QVERIFY(mapAt(48, 16) > mapAt(48, 80) + 50);
    }

    // A reader that is not ours lists both images and the hdrgm fields.
    void exiftoolListsTheGainMap() {
        if (QStandardPaths::findExecutable("exiftool").isEmpty()) {
            QSKIP("exiftool is not installed (Debian: libimage-exiftool-perl)");
        }
        const QString in = dir_.filePath("exif.jxr");
        QVERIFY(writeJxr(in.toStdString(), halfImage(256, 64, sceneWithSun)));
        const QString out = dir_.filePath("exif.jpg");
        QCOMPARE(runConverter(sceneArgs(in, out)).exitCode, 0);
        QProcess tool;
        tool.start("exiftool", {"-a", "-G1", "-s", "-ee", out});
        QVERIFY(tool.waitForFinished(60000));
        const QString listing = QString::fromUtf8(tool.readAllStandardOutput());
        QVERIFY2(listing.contains(QRegularExpression("NumberOfImages\\s*:\\s*2")),
                 qPrintable(listing));
        QVERIFY2(listing.contains("MPImage2"), qPrintable(listing));
        QVERIFY2(listing.contains("[XMP-hdrgm]"), qPrintable(listing));
        const GainMapJpeg g = readGainMapJpeg(out);
        const QString map = dir_.filePath("exif-map.jpg");
        QVERIFY(writeBytes(map, readBytes(out).mid(g.mapOffset)));
        tool.start("exiftool", {"-a", "-G1", "-s", map});
        QVERIFY(tool.waitForFinished(60000));
        const QString mapListing = QString::fromUtf8(tool.readAllStandardOutput());
        QVERIFY2(mapListing.contains("GainMapMax"), qPrintable(mapListing));
        QVERIFY2(mapListing.contains("HDRCapacityMax"), qPrintable(mapListing));
    }

    // Bands of 0.05, 0.2, 0.5, 4 and 10 (linear): highlights differ, the rest barely moves.
    void highlightsRollOffShadowsStay() {
        const float levels[] = {0.05F, 0.2F, 0.5F, 4.0F, 10.0F};
        const JxrFixture fx = halfImage(160, 32, [&](std::uint32_t x, std::uint32_t) {
            const float v = levels[x / 32];
            return std::array<float, 3>{v, v, v};
        });
        const QString in = dir_.filePath("levels.jxr");
        QVERIFY(writeJxr(in.toStdString(), fx));
        QCOMPARE(runConverter(sceneArgs(in, in + ".jpg")).exitCode, 0);
        const DecodedJpeg j = readJpeg(in + ".jpg");
        QVERIFY(j.ok);
        double mean[5];
        for (int i = 0; i < 5; ++i) {
            mean[i] = meanChannel(j, i * 32 + 4, i * 32 + 28, 1);
        }
        for (int i = 0; i < 3; ++i) {  // shadows and mid-tones: within 3 codes of SDR
            const double sdr = srgbEncodeRef(levels[i]) * 255.0;
            QVERIFY2(std::abs(mean[i] - sdr) <= 3.0,
                     qPrintable(QString("%1 vs %2").arg(mean[i]).arg(sdr)));
        }
        QVERIFY2(mean[4] - mean[3] >= 3.0,
                 qPrintable(QString("%1 vs %2").arg(mean[3]).arg(mean[4])));
        QVERIFY(mean[3] - mean[2] >= 20.0);
        QVERIFY(mean[4] >= 250.0);
    }

    // A green beyond sRGB keeps its luminance and a trace of blue instead of becoming (0,G,0).
    void negativeValuesAreDesaturated() {
        const JxrFixture fx = halfImage(32, 32, [](std::uint32_t, std::uint32_t) {
            return std::array<float, 3>{-0.2F, 0.8F, -0.1F};
        });
        const QString in = dir_.filePath("wide-gamut.jxr");
        QVERIFY(writeJxr(in.toStdString(), fx));
        QCOMPARE(runConverter(guiArgs(in, in + ".jpg", 95)).exitCode, 0);
        const DecodedJpeg j = readJpeg(in + ".jpg");
        QVERIFY(j.ok);
        const double r = meanChannel(j, 4, 28, 0);
        const double g = meanChannel(j, 4, 28, 1);
        const double b = meanChannel(j, 4, 28, 2);
        QVERIFY2(b > 20.0 && r < 12.0 && g > 180.0,
                 qPrintable(QString("%1 %2 %3").arg(r).arg(g).arg(b)));
    }

    // The shared HDR screenshot: SDR white stays light, the brightest end reaches white,
    // and the HDR ramp keeps rising where the SDR ramp has stopped.
    void rulerScreenshot() {
        const QString out = dir_.filePath("ruler.jpg");
        QCOMPARE(
            runConverter(sceneArgs(testDataFile("hdrimageviewer__Jxr_HdrRuler.jxr"), out)).exitCode,
            0);
        const DecodedJpeg j = readJpeg(out);
        QVERIFY(j.ok);
        auto at = [&](int x, int y) {
            return j.rgb[static_cast<std::size_t>((y * j.width + x) * 3 + 1)];
        };
        // Row 35 crosses the HDR ramp (0..6), row 52 the SDR ramp; x 64 is near 1.0, 160 near 5.5.
        QVERIFY(at(160, 35) > at(64, 35) + 10);
        QVERIFY(at(168, 35) >= 250);
        QVERIFY(at(64, 52) >= 200);
        QVERIFY(std::abs(at(160, 52) - at(64, 52)) <= 4);
    }

    void toneCurveProperties() {
        for (const float peak : {1.5F, 4.0F, 10.0F, 100.0F}) {
            const vantrel::ToneMapper tm(peak);
            QVERIFY(tm.active());
            QCOMPARE(tm.curve(0.3F), 0.3F);
            QVERIFY(std::abs(tm.curve(peak) - 1.0F) < 1e-4F);
            float previous = 0.0F;
            for (float y = 0.0F; y <= peak; y += peak / 1000.0F) {
                const float m = tm.curve(y);
                QVERIFY(m >= previous);
                previous = m;
            }
            // Smooth at the knee: the slope just above it is still about 1.
            const float k = tm.knee();
            QVERIFY(std::abs((tm.curve(k + 1e-3F) - k) / 1e-3F - 1.0F) < 0.02F);
        }
        QVERIFY(!vantrel::ToneMapper(1.0F).active());
    }

    void peakIgnoresIsolatedPixels() {
        vantrel::PeakEstimator estimator;
        std::vector<float> row(4 * 1000, 0.5F);
        row[0] = row[1] = row[2] = 500.0F;  // one very bright pixel in 10000
        for (int i = 0; i < 10; ++i) {
            estimator.addRow(row.data(), 1000);
            row[0] = row[1] = row[2] = 0.5F;
        }
        QVERIFY(estimator.percentile(0.999) < 0.6F);
    }

  private:
    QTemporaryDir dir_;
};

QTEST_GUILESS_MAIN(HdrTest)
#include "test_converter_hdr.moc"
