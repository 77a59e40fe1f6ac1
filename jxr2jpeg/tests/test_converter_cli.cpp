// Black-box runs of the built program: exit codes, the one stderr line, files never lost.
#include <signal.h>
#include <string.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include "jxr_fixture.h"
#include "test_support.h"

using namespace vantrel::test;

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
    QVERIFY(writeBytes(path, bytes));
}

// A small RGB picture with distinct corners, so orientation mistakes show.
JxrFixture corners(std::uint32_t w, std::uint32_t h, int orientation = 0) {
    JxrFixture fx;
    fx.format = "24bppRGB";
    fx.width = w;
    fx.height = h;
    fx.orientation = orientation;
    fx.pixels.resize(static_cast<std::size_t>(w) * h * 3);
    for (std::uint32_t y = 0; y < h; ++y) {
        for (std::uint32_t x = 0; x < w; ++x) {
            std::uint8_t* p = fx.pixels.data() + (static_cast<std::size_t>(y) * w + x) * 3;
            const bool right = x >= w / 2;
            const bool bottom = y >= h / 2;
            p[0] = right ? 230 : 20;   // red marks the right half
            p[1] = bottom ? 230 : 20;  // green marks the bottom half
            p[2] = 128;
        }
    }
    return fx;
}

// The file with the picture size in its codestream header changed (short header only).
QByteArray withDeclaredSize(QByteArray file, int width, int height) {
    const qsizetype image = file.indexOf("WMPHOTO");
    if (image < 0 || (static_cast<uchar>(file[image + 10]) & 0x80) == 0) {
        return {};
    }
    file[image + 12] = static_cast<char>((width - 1) >> 8);
    file[image + 13] = static_cast<char>((width - 1) & 0xFF);
    file[image + 14] = static_cast<char>((height - 1) >> 8);
    file[image + 15] = static_cast<char>((height - 1) & 0xFF);
    return file;
}

// A Windows program is given its paths with "\" separators (Wine maps them onto the same
// files); any other program gets them as they are.
QString windowsStyle(QString path) {
    return converterIsWindowsProgram() ? path.replace('/', '\\') : path;
}

// Output colour class at a point: bit 0 = red high, bit 1 = green high.
int classAt(const DecodedJpeg& j, int x, int y) {
    const std::uint8_t* p = j.rgb.data() + static_cast<std::size_t>(y * j.width + x) * 3;
    return (p[0] > 128 ? 1 : 0) | (p[1] > 128 ? 2 : 0);
}

}  // namespace

class CliTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        good_ = dir_.filePath("good.jxr");
        QVERIFY(writeJxr(good_.toStdString(), corners(40, 24)));
    }

    void helpAndVersion() {
        RunResult r = runConverter({"--help"});
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.out.contains("Exit status"));
        QVERIFY(r.out.contains("PQ"));
        QVERIFY(r.err.isEmpty());
        r = runConverter({"--version"});
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.out.startsWith("vantrel-convert "));
    }

    void usageErrors_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("nothing") << QStringList{};
        QTest::newRow("quality above 100") << QStringList{"-q", "101", "-o", "@out", "@in"};
        QTest::newRow("quality not a number") << QStringList{"-q", "9x", "-o", "@out", "@in"};
        QTest::newRow("negative quality") << QStringList{"-q", "-5", "-o", "@out", "@in"};
        QTest::newRow("other format") << QStringList{"-out", "png", "-o", "@out", "@in"};
        QTest::newRow("unknown option") << QStringList{"-z", "-o", "@out", "@in"};
        QTest::newRow("no input") << QStringList{"-o", "@out"};
        QTest::newRow("nothing after --") << QStringList{"-o", "@out", "--"};
        QTest::newRow("option without its value") << QStringList{"-o", "@out", "@in", "-q"};
        QTest::newRow("replace and keep both")
            << QStringList{"--replace", "--keep-both", "-o", "@out", "@in"};
        QTest::newRow("no converters") << QStringList{"-j", "0", "@in", "@in"};
        QTest::newRow("SDR white not a level")
            << QStringList{"--sdr-white", "bright", "-o", "@out", "@in"};
        QTest::newRow("watch and an input") << QStringList{"--watch", ".", "-o", "@out", "@in"};
        QTest::newRow("watch twice") << QStringList{"--watch", ".", "--watch", ".", "-o", "@out"};
        QTest::newRow("new only without watch") << QStringList{"--new-only", "-o", "@out", "@in"};
    }

    void usageErrors() {
        QFETCH(QStringList, args);
        const QString out = dir_.filePath("usage.jpg");
        args.replaceInStrings("@out", out);
        args.replaceInStrings("@in", good_);
        const RunResult r = runConverter(args);
        QCOMPARE(r.exitCode, 2);
        QCOMPARE(r.err.count('\n'), 1);
        QVERIFY(r.out.isEmpty());
        QVERIFY(!QFile::exists(out));
    }

    void qualityZeroCountsAsOneAndSubsampling_data() {
        QTest::addColumn<int>("quality");
        QTest::addColumn<int>("lumaSampling");
        QTest::newRow("0") << 0 << 2;
        QTest::newRow("89") << 89 << 2;
        QTest::newRow("90") << 90 << 1;
        QTest::newRow("100") << 100 << 1;
    }

    void qualityZeroCountsAsOneAndSubsampling() {
        QFETCH(int, quality);
        QFETCH(int, lumaSampling);
        const QString out = dir_.filePath(QString("q%1.jpg").arg(quality));
        const RunResult r = runConverter(guiArgs(good_, out, quality));
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.err.isEmpty() && r.out.isEmpty());
        const DecodedJpeg j = readJpeg(out);
        QVERIFY(j.ok);
        QCOMPARE(j.lumaSampling, lumaSampling);
    }

    void refusals_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("words");
        QTest::newRow("missing") << "@dir/nothing here.jxr" << 3 << "does not exist";
        QTest::newRow("folder") << "@dir" << 3 << "folder";
        QTest::newRow("text") << "@text" << 4 << "not a JPEG XR image";
        QTest::newRow("empty") << "@empty" << 4 << "not a JPEG XR image";
        QTest::newRow("truncated sample") << "@truncated" << 5 << "damaged";
        QTest::newRow("cut in half") << "@half" << 5 << "damaged";
        QTest::newRow("bad orientation tag") << "@orientation" << 5 << "damaged";
        QTest::newRow("too wide") << "@wide" << 8 << "too large";
        QTest::newRow("size the file cannot carry") << "@implausible" << 5 << "damaged";
        // Found by the fuzz target: jxrlib reads out of bounds inside its entropy decoder.
        QTest::newRow("decoder crash") << "@crash" << 5 << "damaged";
        // Also from the fuzz target: an EXIF directory that points back at itself.
        QTest::newRow("EXIF directory loop") << "@exifloop" << 5 << "damaged";
        // From the fuzz target run against jxrlib itself: a signature whose eighth byte is not
        // zero (jxrlib searched it as a string), and RGBE exponents too far apart to shift.
        QTest::newRow("codestream signature unterminated")
            << "@data/signature-unterminated.jxr" << 5 << "damaged";
        QTest::newRow("RGBE exponents far apart") << "@data/rgbe-exponents.jxr" << 5 << "damaged";
        // From damaged copies of pictures of every pixel format: an image plane of colour format
        // 5, which left it without buffers, and shift and mantissa lengths no sample can take.
        QTest::newRow("plane colour format 5")
            << "@data/plane-colour-format-5.jxr" << 5 << "damaged";
        QTest::newRow("float mantissa length")
            << "@data/float-mantissa-length.jxr" << 5 << "damaged";
        QTest::newRow("integer shift length") << "@data/integer-shift-length.jxr" << 5 << "damaged";
        // The signature is there, so a damaged entry is damage, not another kind of file.
        QTest::newRow("image offset entry damaged") << "@badentry" << 5 << "damaged";
    }

    void refusals() {
        QFETCH(QString, input);
        QFETCH(int, code);
        QFETCH(QString, words);
        const QByteArray good = readBytes(good_);
        writeFile(dir_.filePath("text.jxr"), "this is plain text, not an image\n");
        writeFile(dir_.filePath("empty.jxr"), {});
        writeFile(dir_.filePath("half.jxr"), good.left(good.size() / 2));
        QByteArray orientation = good;
        // Find the transformation tag (0xBC02) in the directory, or retag another entry as one.
        const qsizetype ifd = static_cast<uchar>(good[4]) | (static_cast<uchar>(good[5]) << 8);
        bool patched = false;
        for (int e = 0; e < static_cast<uchar>(good[ifd]); ++e) {
            const qsizetype at = ifd + 2 + 12 * e;
            if (static_cast<uchar>(good[at]) == 0x02 && static_cast<uchar>(good[at + 1]) == 0xBC) {
                orientation[at + 8] = 9;
                patched = true;
            }
        }
        if (!patched) {  // the encoder wrote none: turn the compression tag (0xBC03) into one
            for (int e = 0; e < static_cast<uchar>(good[ifd]); ++e) {
                const qsizetype at = ifd + 2 + 12 * e;
                if (static_cast<uchar>(good[at]) == 0x03 &&
                    static_cast<uchar>(good[at + 1]) == 0xBC) {
                    orientation[at] = 0x02;
                    orientation[at + 8] = 9;
                }
            }
        }
        writeFile(dir_.filePath("orientation.jxr"), orientation);
        QByteArray badEntry = good;
        for (int e = 0; e < static_cast<uchar>(good[ifd]); ++e) {
            const qsizetype at = ifd + 2 + 12 * e;
            if (static_cast<uchar>(good[at]) == 0xC0 && static_cast<uchar>(good[at + 1]) == 0xBC) {
                badEntry[at + 4] = 5;  // the image offset, with a count of 5
            }
        }
        writeFile(dir_.filePath("badentry.jxr"), badEntry);
        const QByteArray wide = withDeclaredSize(good, 0x10000, 24);
        QVERIFY(!wide.isEmpty());
        writeFile(dir_.filePath("wide.jxr"), wide);
        writeFile(dir_.filePath("implausible.jxr"), withDeclaredSize(good, 0x5FEB, 0x5FEB));

        input.replace("@dir", dir_.path());
        for (const char* name :
             {"text", "empty", "half", "orientation", "wide", "implausible", "badentry"}) {
            input.replace(QString("@") + name, dir_.filePath(QString(name) + ".jxr"));
        }
        input.replace("@data", QStringLiteral(CONVERTER_TEST_DATA_DIR));
        input.replace("@crash", QStringLiteral(CONVERTER_TEST_DATA_DIR "/decoder-crash.jxr"));
        input.replace("@exifloop", QStringLiteral(CONVERTER_TEST_DATA_DIR "/exif-loop.jxr"));
        input.replace("@truncated", testDataFile("mimetype__jxr@2024-06-24-ec936e7.jxr"));
        const QString out = dir_.filePath("refused.jpg");
        const RunResult r = runConverter(guiArgs(input, out));
        QCOMPARE(r.exitCode, code);
        QCOMPARE(r.err.count('\n'), 1);
        QVERIFY2(r.err.startsWith(input.toUtf8() + ": "), r.err.constData());
        QVERIFY2(r.err.contains(words.toUtf8()), r.err.constData());
        QVERIFY(r.out.isEmpty());
        QVERIFY(!QFile::exists(out));
        QVERIFY(QDir(dir_.path())
                    .entryList({".vantrel-convert-*"}, QDir::Hidden | QDir::Files)
                    .isEmpty());
    }

    // Coefficients damaged so far that jxrlib's arithmetic runs past the range of int: the
    // picture is wrong but decoding is safe, and under the sanitizers nothing is reported.
    void damagedCoefficientsDecodeSafely() {
        const QString out = dir_.filePath("overflow.jpg");
        QFile::remove(out);
        const RunResult r = runConverter(
            guiArgs(QStringLiteral(CONVERTER_TEST_DATA_DIR "/coefficient-overflow.jxr"), out));
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.err.isEmpty(), r.err.constData());
        QFile::remove(out);
    }

    // A file cut anywhere after its header (a half-finished copy or download) is damaged,
    // whatever its pixel format or alpha plane, and nothing is written. A file whose directory
    // promises more bytes than it holds still converts when its codestream is whole.
    void cutFiles_data() {
        QTest::addColumn<QString>("file");
        for (const char* name :
             {"wpf-samples__tulipfarm.wdp", "hdrimageviewer__Jxr_HdrRuler.jxr",
              "hdrimageviewer__Jxr_HdrWithIcc.jxr", "imagecodecs-samples__gray_u1.jxr",
              "imagecodecs__rgba32.jxr", "kimageformats__read__orientation6.jxr"}) {
            QTest::newRow(name) << QString(name);
        }
    }

    void cutFiles() {
        QFETCH(QString, file);
        const QByteArray whole = readBytes(testDataFile(file.toUtf8().constData()));
        const qsizetype header = whole.indexOf("WMPHOTO");
        QVERIFY(header > 0);
        const QString out = dir_.filePath("cut.jpg");
        for (const qsizetype size : {header + 24, header + (whole.size() - header) / 3,
                                     whole.size() * 9 / 10, whole.size() - 2, whole.size() - 1}) {
            const QString cut = dir_.filePath("cut.jxr");
            QVERIFY(writeBytes(cut, whole.left(size)));
            const RunResult r = runConverter(guiArgs(cut, out));
            QVERIFY2(r.exitCode == 5, qPrintable(QString("cut to %1 of %2 bytes: exit %3 %4")
                                                     .arg(size)
                                                     .arg(whole.size())
                                                     .arg(r.exitCode)
                                                     .arg(QString::fromUtf8(r.err))));
            QVERIFY(r.err.contains("damaged"));
            QVERIFY(!QFile::exists(out));
        }

        // The image's byte count (0xBCC1) raised past the end of the file.
        QByteArray promising = whole;
        const qsizetype ifd = static_cast<uchar>(whole[4]) | (static_cast<uchar>(whole[5]) << 8);
        bool raised = false;
        for (int e = 0; e < static_cast<uchar>(whole[ifd]); ++e) {
            const qsizetype at = ifd + 2 + 12 * e;
            if (static_cast<uchar>(whole[at]) == 0xC1 &&
                static_cast<uchar>(whole[at + 1]) == 0xBC) {
                const auto more = static_cast<std::uint32_t>(whole.size() + 4096);
                for (int i = 0; i < 4; ++i) {
                    promising[at + 8 + i] = static_cast<char>((more >> (8 * i)) & 0xFF);
                }
                raised = true;
            }
        }
        QVERIFY(raised);
        const QString reference = dir_.filePath("whole.jpg");
        const QString promised = dir_.filePath("promising.jxr");
        QVERIFY(writeBytes(promised, promising));
        QFile::remove(reference);
        QFile::remove(out);
        QCOMPARE(runConverter(guiArgs(testDataFile(file.toUtf8().constData()), reference)).exitCode,
                 0);
        QCOMPARE(runConverter(guiArgs(promised, out)).exitCode, 0);
        QCOMPARE(readBytes(out), readBytes(reference));
        QFile::remove(reference);
        QFile::remove(out);
    }

    // Headers that promise far more than the data holds: nothing is allocated for the promise,
    // and the decode stops once the data has run out.
    void promisesTheDataCannotKeep_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("turned, 32000 x 32000")
            << "kimageformats__read__orientation6.jxr" << 32000 << 32000;
        QTest::newRow("HDR, 65500 x 20000")
            << "hdrimageviewer__Jxr_HdrXboxOne_1025px.jxr" << 65500 << 20000;
    }

    void promisesTheDataCannotKeep() {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the address space limit below does not work with the address sanitizer");
#else
        QFETCH(QString, file);
        QFETCH(int, width);
        QFETCH(int, height);
        const QByteArray inflated =
            withDeclaredSize(readBytes(testDataFile(file.toUtf8().constData())), width, height);
        QVERIFY(!inflated.isEmpty());
        const QString in = dir_.filePath("inflated.jxr");
        writeFile(in, inflated);
        const QString out = dir_.filePath("inflated.jpg");
        // Wine does not start under an address space limit: there, only the outcome is checked.
        const std::uint64_t limit = converterIsWindowsProgram() ? 0 : std::uint64_t{1} << 30;
        const RunResult r = runConverter(guiArgs(in, out), limit);
        QCOMPARE(r.exitCode, 5);
        QVERIFY2(r.err.contains("damaged"), r.err.constData());
        QVERIFY(!QFile::exists(out));
#endif
    }

    // An intact picture with one damaged optional entry converts; the entry is left out of the
    // JPEG. The entry is made from the horizontal resolution entry, which the decode can spare.
    void damagedOptionalEntryIsDropped_data() {
        QTest::addColumn<int>("tag");
        QTest::addColumn<int>("type");
        QTest::addColumn<quint32>("count");
        QTest::addColumn<quint32>("value");
        QTest::newRow("Software of another type") << 0x0131 << 11 << 1U << 0U;
        QTest::newRow("HostComputer past the end") << 0x013C << 2 << 1000U << 0xFFFFFF00U;
        QTest::newRow("Artist without its terminator") << 0x013B << 2 << 4U << 0x41414141U;
        QTest::newRow("Caption of odd length") << 0x9C9B << 1 << 3U << 0x00414141U;
    }

    void damagedOptionalEntryIsDropped() {
        QFETCH(int, tag);
        QFETCH(int, type);
        QFETCH(quint32, count);
        QFETCH(quint32, value);
        QByteArray file = readBytes(good_);
        const qsizetype ifd = static_cast<uchar>(file[4]) | (static_cast<uchar>(file[5]) << 8);
        const auto put = [&](qsizetype at, quint32 v, int bytes) {
            for (int i = 0; i < bytes; ++i) {
                file[at + i] = static_cast<char>(v >> (8 * i));
            }
        };
        bool patched = false;
        for (int e = 0; e < static_cast<uchar>(file[ifd]); ++e) {
            const qsizetype at = ifd + 2 + 12 * e;
            if (static_cast<uchar>(file[at]) == 0x82 && static_cast<uchar>(file[at + 1]) == 0xBC) {
                put(at, static_cast<quint32>(tag), 2);
                put(at + 2, static_cast<quint32>(type), 2);
                put(at + 4, count, 4);
                put(at + 8, value, 4);
                patched = true;
            }
        }
        QVERIFY(patched);
        const QString in = dir_.filePath("optional.jxr");
        writeFile(in, file);
        const QString out = dir_.filePath("optional.jpg");
        QFile::remove(out);
        const RunResult r = runConverter(guiArgs(in, out));
        QVERIFY2(r.exitCode == 0, r.err.constData());
        const DecodedJpeg j = readJpeg(out);
        QVERIFY(j.ok);
        for (const auto& [n, payload] : j.markers) {
            QVERIFY2(n != 1 || !payload.startsWith("Exif"), "the damaged entry went into the JPEG");
        }
    }

    void crashLeavesNothing_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("access violation") << "access" << 5 << QByteArray("probe: crashed\n");
        QTest::newRow("on the decoder's thread") << "thread" << 5 << QByteArray("probe: crashed\n");
        QTest::newRow("abort") << "abort" << 5 << QByteArray("probe: crashed\n");
        QTest::newRow("after a refused allocation")
            << "memory" << 8 << QByteArray("probe: out of memory\n");
    }

    // A fault inside jxrlib ends the program with the "damaged" status and its one line, and
    // takes the unfinished output with it; right after an allocation was refused, the fault is
    // memory running out.
    void crashLeavesNothing() {
#ifdef VANTREL_NO_CRASH_GUARD
        if (qEnvironmentVariableIsEmpty("VANTREL_TEST_CRASH_PROBE")) {
            QSKIP("built without the crash guard (sanitizer build)");
        }
#endif
        QFETCH(QString, fault);
        QFETCH(int, code);
        QFETCH(QByteArray, line);
        QDir folder(dir_.filePath("crash"));
        QVERIFY(folder.removeRecursively() && folder.mkpath("."));
        const QString out = folder.filePath("out.jpg");
        const RunResult r = runProgram(crashProbeProgram(), {out, fault});
        QCOMPARE(r.exitCode, code);
        QCOMPARE(r.err, line);
        QVERIFY(r.out.isEmpty());
        QCOMPARE(folder.entryList(QDir::Hidden | QDir::Files | QDir::NoDotAndDotDot),
                 QStringList());
    }

    void existingOutputIsLeftAlone() {
        const QString out = dir_.filePath("existing.jpg");
        writeFile(out, "precious bytes");
        const QDateTime before = QFileInfo(out).lastModified();
        RunResult r = runConverter(guiArgs(good_, out));
        QCOMPARE(r.exitCode, 6);
        QVERIFY(r.err.contains("already exists"));
        QCOMPARE(readBytes(out), QByteArray("precious bytes"));
        QCOMPARE(QFileInfo(out).lastModified(), before);

        const QByteArray input = readBytes(good_);
        r = runConverter(guiArgs(good_, good_));  // the input itself
        QCOMPARE(r.exitCode, 6);
        QCOMPARE(readBytes(good_), input);
    }

    void outputCannotBeWritten_data() {
        QTest::addColumn<QString>("output");
        QTest::newRow("missing folder") << "@dir/no such folder/out.jpg";
        QTest::newRow("parent is a file") << "@good/out.jpg";
    }

    void outputCannotBeWritten() {
        QFETCH(QString, output);
        output.replace("@dir", dir_.path()).replace("@good", good_);
        const RunResult r = runConverter(guiArgs(good_, output));
        QCOMPARE(r.exitCode, 7);
        QCOMPARE(r.err.count('\n'), 1);
        QVERIFY(r.err.contains("cannot be written"));
        QVERIFY(!QFile::exists(output));
    }

    void oddNames_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        QTest::addColumn<bool>("separator");
        QTest::newRow("spaces") << "my photo 1.jxr"
                                << "my photo 1.jpg" << false;
        if (converterIsWindowsProgram()) {  // a Windows name cannot hold a double quote
            QTest::newRow("apostrophes") << "it's Anna's.wdp"
                                         << "it's Anna's.jpg" << false;
        } else {
            QTest::newRow("quotes") << "it's \"quoted\".wdp"
                                    << "it's \"quoted\".jpg" << false;
        }
        // Beyond Windows-1252, and beyond 16 bits (a surrogate pair in UTF-16).
        QTest::newRow("UTF-8") << "Zürich – 東京.hdp"
                               << "Zürich – 東京.jpg" << false;
        QTest::newRow("outside the BMP") << "🌄 Καλημέρα.jxr"
                                         << "🌄 Καλημέρα.jpg" << false;
        QTest::newRow("leading dash") << "-q 5.jxr"
                                      << "-o.jpg" << false;
        QTest::newRow("pattern characters") << "no extension"
                                            << "100% #1 %d %s #.jpg" << false;
        QTest::newRow("after --") << "--help"
                                  << "--version.jpg" << true;
    }

    void oddNames() {
        QFETCH(QString, input);
        QFETCH(QString, output);
        QFETCH(bool, separator);
        QDir dir(dir_.path());
        QVERIFY(dir.mkpath("names"));
        const QString in = dir_.filePath("names/" + input);
        const QString out = dir_.filePath("names/" + output);
        QFile::remove(in);
        QVERIFY(QFile::copy(good_, in));
        QStringList args = {"-q", "90", "-out", "jpeg", "-truecolors", "-o", windowsStyle(out)};
        if (separator) {
            args << "--";
        }
        args << windowsStyle(in);
        const RunResult r = runConverter(args);
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.err.isEmpty());
        QVERIFY(readJpeg(out).ok);
        // Nothing else appeared: the name was taken literally.
        QCOMPARE(QDir(dir_.filePath("names")).entryList(QDir::Files | QDir::Hidden).size(), 2);
        QFile::remove(in);
        QFile::remove(out);
    }

    void orientations_data() {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<bool>("smallStrips");
        for (int o = 0; o < 8; ++o) {
            QTest::newRow(qPrintable(QString("orientation %1").arg(o))) << o << false;
            // The turned picture is read back from its scratch file one row or column a time.
            QTest::newRow(qPrintable(QString("orientation %1, strips of one").arg(o))) << o << true;
        }
    }

    // jxrlib's order: rotate 90 degrees clockwise first (bit 4), then flip H (2) and V (1).
    void orientations() {
        QFETCH(int, orientation);
        QFETCH(bool, smallStrips);
        const QString in = dir_.filePath(QString("o%1.jxr").arg(orientation));
        QVERIFY(writeJxr(in.toStdString(), corners(48, 32, orientation)));
        const QString out = in + (smallStrips ? "-strips.jpg" : ".jpg");
        QStringList args = guiArgs(in, out, 95);
        if (smallStrips) {
            args = QStringList{"--memory-budget", "0"} + args;
        }
        QCOMPARE(runConverter(args).exitCode, 0);
        const DecodedJpeg j = readJpeg(out);
        QVERIFY(j.ok);
        const bool rotate = (orientation & 4) != 0;
        QCOMPARE(j.width, rotate ? 32 : 48);
        QCOMPARE(j.height, rotate ? 48 : 32);
        // Where does the stored top-left quadrant (class 0) land, and the top-right (class 1)?
        auto expectedClass = [&](int ox, int oy) {
            // Undo the flips, then the rotation, to find the stored quadrant.
            int x = (orientation & 2) ? j.width - 1 - ox : ox;
            int y = (orientation & 1) ? j.height - 1 - oy : oy;
            if (rotate) {
                const int sx = y;
                const int sy = 32 - 1 - x;
                x = sx;
                y = sy;
            }
            return (x >= 24 ? 1 : 0) | (y >= 16 ? 2 : 0);
        };
        for (const auto& [fx, fy] : {std::pair{0.2, 0.2}, {0.8, 0.2}, {0.2, 0.8}, {0.8, 0.8}}) {
            const int ox = static_cast<int>(fx * j.width);
            const int oy = static_cast<int>(fy * j.height);
            QCOMPARE(classAt(j, ox, oy), expectedClass(ox, oy));
        }
    }

    // A codestream that keeps margins around its picture (windowing) is converted at the size
    // shown, with the margins left out.
    void windowedPicture_data() {
        QTest::addColumn<int>("orientation");
        QTest::newRow("upright") << 0;
        QTest::newRow("turned") << 4;
    }

    void windowedPicture() {
        QFETCH(int, orientation);
        const QString in = dir_.filePath(QString("window%1.jxr").arg(orientation));
        const JxrWindow window{5, 3, 30, 20};
        QVERIFY(writeWindowedJxr(in.toStdString(), corners(48, 32, orientation), window));
        const QString out = in + ".jpg";
        const RunResult r = runConverter(guiArgs(in, out, 95));
        QVERIFY2(r.exitCode == 0, r.err.constData());
        const DecodedJpeg j = readJpeg(out);
        QVERIFY(j.ok);
        const bool turned = orientation == 4;
        QCOMPARE(j.width, turned ? 20 : 30);
        QCOMPARE(j.height, turned ? 30 : 20);
        // Stored quadrant edges fall at x = 24 - 5 and y = 16 - 3 inside the window.
        for (const auto& [x, y] : {std::pair{2, 2}, {25, 2}, {2, 17}, {25, 17}}) {
            const int expected = (x >= 19 ? 1 : 0) | (y >= 13 ? 2 : 0);
            // Turned clockwise: stored (x, y) shows at (height - 1 - y, x).
            QCOMPARE(turned ? classAt(j, 19 - y, x) : classAt(j, x, y), expected);
        }
    }

    // The streamed Huffman pass gives the very bytes libjpeg's in-memory optimisation gives.
    void streamedHuffmanTablesMatchLibjpeg_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("quality");
        QTest::newRow("photo 4:2:0") << "wpf-samples__tulipfarm.wdp" << 80;
        QTest::newRow("photo 4:4:4") << "wpf-samples__tulipfarm.wdp" << 95;
        QTest::newRow("metadata and rotation") << "kimageformats__read__orientation6.jxr" << 85;
        QTest::newRow("HDR") << "hdrimageviewer__Jxr_HdrXboxOne_1025px.jxr" << 90;
    }

    void streamedHuffmanTablesMatchLibjpeg() {
        QFETCH(QString, file);
        QFETCH(int, quality);
        const QString in = testDataFile(file.toUtf8().constData());
        const QString a = dir_.filePath("in-memory.jpg");
        const QString b = dir_.filePath("streamed.jpg");
        QFile::remove(a);
        QFile::remove(b);
        QCOMPARE(runConverter(guiArgs(in, a, quality)).exitCode, 0);
        QStringList streamed = guiArgs(in, b, quality);
        streamed.prepend("0");
        streamed.prepend("--memory-budget");
        QCOMPARE(runConverter(streamed).exitCode, 0);
        const QByteArray inMemory = readBytes(a);
        QVERIFY(inMemory.size() > 1000);
        QCOMPARE(readBytes(b), inMemory);
        QVERIFY(QDir(dir_.path()).entryList({".vantrel-*"}, QDir::Hidden | QDir::Files).isEmpty());
    }

    void interruptedRunLeavesNothing_data() {
        QTest::addColumn<int>("signal");
        for (const int sig : {SIGTERM, SIGINT, SIGHUP, SIGKILL, SIGQUIT, SIGPIPE, SIGXFSZ}) {
            QTest::newRow(strsignal(sig)) << sig;
        }
    }

    // The output has no name until it is complete, so even SIGKILL leaves nothing behind.
    void interruptedRunLeavesNothing() {
        QFETCH(int, signal);
        if (converterIsWindowsProgram()) {
            QSKIP("a Windows program is stopped by console events, not by signals");
        }
        const QString in = largePicture();
        QDir folder(dir_.filePath("interrupted"));
        QVERIFY(folder.removeRecursively() && folder.mkpath("."));
        const QString out = folder.filePath("out.jpg");
        QProcess process;
        process.start(converterProgram(), guiArgs(in, out));
        QVERIFY(process.waitForStarted());
        QThread::msleep(60);
        ::kill(static_cast<pid_t>(process.processId()), signal);
        QVERIFY(process.waitForFinished(60000));
        if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0) {
            QSKIP("the conversion ended before the signal came");
        }
        QCOMPARE(process.exitStatus(), QProcess::CrashExit);
        QVERIFY(!QFile::exists(out));
        QCOMPARE(folder.entryList(QDir::Hidden | QDir::Files | QDir::NoDotAndDotDot),
                 QStringList());
    }

    // Opening a FIFO for reading would wait for a writer; it is refused at once instead.
    void fifoInputIsRefused() {
        if (converterIsWindowsProgram()) {
            QSKIP("Windows has no FIFOs among its files");
        }
        const QString fifo = dir_.filePath("pipe.jxr");
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        const QString out = dir_.filePath("pipe.jpg");
        const RunResult r = runConverter(guiArgs(fifo, out));
        QCOMPARE(r.exitCode, 3);
        QVERIFY2(r.err.contains("not a regular file"), r.err.constData());
        QVERIFY(!QFile::exists(out));
        QFile::remove(fifo);
    }

    // Only "/" separates folders here; "\" is part of the name.
    void backslashIsPartOfTheName() {
        if (converterIsWindowsProgram()) {
            QSKIP("on Windows \\ separates folders (see oddNames)");
        }
        const QString out = dir_.filePath("back\\slash.jpg");
        QCOMPARE(runConverter(guiArgs(good_, out)).exitCode, 0);
        QVERIFY(readJpeg(out).ok);
        QFile::remove(out);
    }

  private:
    // A picture that takes a while to convert.
    QString largePicture() {
        const QString in = dir_.filePath("large.jxr");
        if (!QFile::exists(in)) {
            writeJxr(in.toStdString(), largeRgbPicture());
        }
        return in;
    }

    QTemporaryDir dir_;
    QString good_;
};

QTEST_GUILESS_MAIN(CliTest)
#include "test_converter_cli.moc"
