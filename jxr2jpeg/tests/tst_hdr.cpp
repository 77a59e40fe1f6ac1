// HDR behaviour: SDR-range content untouched, highlights rolled off with distinct tones,
// shadows and mid-tones kept, out-of-gamut colours desaturated rather than clipped.
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <cstring>

#include "jxr_fixture.h"
#include "test_support.h"
#include "tone_map.h"

using namespace vantrel::test;

namespace {

// A 64bppRGBAHalf picture (opaque) from a function giving linear scRGB per pixel.
template <typename F>
JxrFixture halfImage(std::uint32_t w, std::uint32_t h, F colour) {
    JxrFixture fx;
    fx.format = "64bppRGBAHalf";
    fx.width = w;
    fx.height = h;
    fx.pixels.resize(static_cast<std::size_t>(w) * h * 8);
    for (std::uint32_t y = 0; y < h; ++y) {
        for (std::uint32_t x = 0; x < w; ++x) {
            const std::array<float, 3> c = colour(x, y);
            const std::uint16_t v[4] = {floatToHalf(c[0]), floatToHalf(c[1]), floatToHalf(c[2]),
                                        floatToHalf(1.0F)};
            std::memcpy(fx.pixels.data() + (static_cast<std::size_t>(y) * w + x) * 8, v, 8);
        }
    }
    return fx;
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

}  // namespace

class HdrTest : public QObject {
    Q_OBJECT

  private slots:
    // Half-float content within 0..1 gives exactly what its 8-bit twin gives.
    void sdrRangeHalfEqualsEightBitTwin() {
        constexpr std::uint32_t w = 64;
        constexpr std::uint32_t h = 48;
        auto code = [](std::uint32_t x, std::uint32_t y, int c) {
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
        const JxrFixture half = halfImage(w, h, [&](std::uint32_t x, std::uint32_t y) {
            return std::array<float, 3>{srgbDecodeRef(code(x, y, 0) / 255.0F),
                                        srgbDecodeRef(code(x, y, 1) / 255.0F),
                                        srgbDecodeRef(code(x, y, 2) / 255.0F)};
        });
        const QString a = dir_.filePath("twin.jxr");
        const QString b = dir_.filePath("half.jxr");
        QVERIFY(writeJxr(a.toStdString(), twin));
        QVERIFY(writeJxr(b.toStdString(), half));
        QCOMPARE(runConverter(guiArgs(a, a + ".jpg", 95)).exitCode, 0);
        QCOMPARE(runConverter(guiArgs(b, b + ".jpg", 95)).exitCode, 0);
        const DecodedJpeg ja = readJpeg(a + ".jpg");
        const DecodedJpeg jb = readJpeg(b + ".jpg");
        QVERIFY(ja.ok && jb.ok);
        QVERIFY2(ja.rgb == jb.rgb, qPrintable(QString("PSNR %1").arg(psnr(ja.rgb, jb.rgb))));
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
        QCOMPARE(runConverter(guiArgs(in, in + ".jpg", 95)).exitCode, 0);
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
        QCOMPARE(runConverter(guiArgs(testDataFile("hdrimageviewer__Jxr_HdrRuler.jxr"), out, 95))
                     .exitCode,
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
            QCOMPARE(tm.mapLuminance(0.3F), 0.3F);
            QVERIFY(std::abs(tm.mapLuminance(peak) - 1.0F) < 1e-4F);
            float previous = 0.0F;
            for (float y = 0.0F; y <= peak; y += peak / 1000.0F) {
                const float m = tm.mapLuminance(y);
                QVERIFY(m >= previous);
                previous = m;
            }
            // Smooth at the knee: the slope just above it is still about 1.
            const float k = tm.knee();
            QVERIFY(std::abs((tm.mapLuminance(k + 1e-3F) - k) / 1e-3F - 1.0F) < 0.02F);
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
#include "tst_hdr.moc"
