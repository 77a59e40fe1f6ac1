// The thumbnailer as a file manager runs it: a PNG within the size asked for, upright, with
// the colours of the JPEG the same file converts to, over a name made for it beforehand.
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include "jxr_fixture.h"
#include "test_support.h"

using namespace vantrel::test;

namespace {

// Quadrants told apart by red (right half) and green (bottom half).
JxrFixture corners(std::uint32_t w, std::uint32_t h, int orientation) {
    JxrFixture fx;
    fx.format = "24bppRGB";
    fx.width = w;
    fx.height = h;
    fx.orientation = orientation;
    fx.pixels.resize(static_cast<std::size_t>(w) * h * 3);
    for (std::uint32_t y = 0; y < h; ++y) {
        for (std::uint32_t x = 0; x < w; ++x) {
            std::uint8_t* p = fx.pixels.data() + (static_cast<std::size_t>(y) * w + x) * 3;
            p[0] = x >= w / 2 ? 230 : 20;
            p[1] = y >= h / 2 ? 230 : 20;
            p[2] = 128;
        }
    }
    return fx;
}

// The average colour of an image, channel by channel.
std::array<double, 3> meanColour(const QImage& image) {
    std::array<double, 3> sum{};
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    for (int y = 0; y < rgb.height(); ++y) {
        const uchar* row = rgb.constScanLine(y);
        for (int x = 0; x < rgb.width() * 3; ++x) {
            sum[static_cast<std::size_t>(x % 3)] += row[x];
        }
    }
    for (double& s : sum) {
        s /= static_cast<double>(rgb.width()) * rgb.height();
    }
    return sum;
}

}  // namespace

class ThumbnailTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    void likeTheJpeg_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("size");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("HDR capture")
            << "hdrimageviewer__Jxr_HdrXboxOne_1025px.jxr" << 256 << QSize(256, 143);
        QTest::newRow("camera file, large size")
            << "wpf-samples__tulipfarm.wdp" << 512 << QSize(512, 384);
        QTest::newRow("turned, with metadata")
            << "kimageformats__read__orientation6.jxr" << 128 << QSize(128, 42);
        QTest::newRow("smaller than asked") << "imagecodecs__rgba32.jxr" << 4096 << QSize();
    }

    // The same picture as the JPEG, shrunk: its average colour within a few levels.
    void likeTheJpeg() {
        if (converterIsWindowsProgram()) {
            QSKIP("thumbnails are made for Linux file managers; on Windows the mode is refused");
        }
        QFETCH(QString, file);
        QFETCH(int, size);
        QFETCH(QSize, expected);
        const QString in = testDataFile(file.toUtf8().constData());
        const QString jpeg = dir_.filePath(file + ".jpg");
        QCOMPARE(runConverter({"-q", "100", "-o", jpeg, in}).exitCode, 0);
        const QImage full(jpeg);
        // A name made for the thumbnailer beforehand, as some file managers hand it over.
        const QString png = dir_.filePath(file + ".png");
        QVERIFY(writeBytes(png, {}));
        const RunResult r =
            runConverter({"--thumbnail", QString::number(size), "-o", png, "--", in});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        const QImage thumbnail(png);
        QVERIFY(!thumbnail.isNull());
        QCOMPARE(thumbnail.size(), expected.isValid() ? expected : full.size());
        const auto a = meanColour(full);
        const auto b = meanColour(thumbnail);
        for (std::size_t c = 0; c < 3; ++c) {
            QVERIFY2(std::abs(a[c] - b[c]) < 6.0,
                     qPrintable(QString("channel %1: %2 against %3").arg(c).arg(b[c]).arg(a[c])));
        }
        QCOMPARE(QDir(dir_.path()).entryList({".vantrel-*"}, QDir::Hidden | QDir::Files),
                 QStringList());
    }

    void upright_data() {
        QTest::addColumn<int>("orientation");
        for (int o = 0; o < 8; ++o) {
            QTest::newRow(qPrintable(QString::number(o))) << o;
        }
    }

    // Each orientation comes out as the JPEG does.
    void upright() {
        if (converterIsWindowsProgram()) {
            QSKIP("thumbnails are made for Linux file managers; on Windows the mode is refused");
        }
        QFETCH(int, orientation);
        const QString in = dir_.filePath(QString("turned%1.jxr").arg(orientation));
        QVERIFY(writeJxr(in.toStdString(), corners(480, 320, orientation)));
        const QString jpeg = in + ".jpg";
        const QString png = in + ".png";
        QCOMPARE(runConverter({"-o", jpeg, in}).exitCode, 0);
        QCOMPARE(runConverter({"--thumbnail", "64", "-o", png, in}).exitCode, 0);
        const QImage full(jpeg);
        const QImage thumbnail(png);
        QCOMPARE(thumbnail.width() > thumbnail.height(), full.width() > full.height());
        for (const auto& [fx, fy] : {std::pair{0.2, 0.2}, {0.8, 0.2}, {0.2, 0.8}, {0.8, 0.8}}) {
            const QRgb a = full.pixel(static_cast<int>(fx * full.width()),
                                      static_cast<int>(fy * full.height()));
            const QRgb b = thumbnail.pixel(static_cast<int>(fx * thumbnail.width()),
                                           static_cast<int>(fy * thumbnail.height()));
            QCOMPARE(qRed(b) > 128, qRed(a) > 128);
            QCOMPARE(qGreen(b) > 128, qGreen(a) > 128);
        }
    }

  private:
    QTemporaryDir dir_;
};

QTEST_GUILESS_MAIN(ThumbnailTest)
#include "test_converter_thumbnail.moc"
