// The converter under the resource limits a user or a service may set (ulimit -f, ulimit -v):
// a write beyond the file-size limit is a write failure in its own words, and memory running
// out is told as that, never as damage or an unreadable file. Nothing is left behind.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "jxr_fixture.h"
#include "test_support.h"

using namespace vantrel::test;

namespace {

constexpr char kMemorySentence[] = "the image is too large for the memory available";

QStringList leftovers(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

// A fresh, empty folder for one conversion.
QString emptyFolder(const QTemporaryDir& dir, const QString& name) {
    QDir folder(dir.filePath(name));
    folder.removeRecursively();
    folder.mkpath(".");
    return folder.path();
}

}  // namespace

class LimitsTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        largeSdr_ = dir_.filePath("large.jxr");
        QVERIFY(writeJxr(largeSdr_.toStdString(), largeRgbPicture()));
    }

    void fileSizeLimit_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("streamed");
        QTest::addColumn<int>("limit");  // bytes
        QTest::addColumn<int>("code");
        const QString photo = "wpf-samples__tulipfarm.wdp";
        const QString hdr = "hdrimageviewer__Jxr_HdrXboxOne_1025px.jxr";
        QTest::newRow("photo") << photo << false << (16 << 10) << 7;
        QTest::newRow("photo, a byte") << photo << false << 1 << 7;
        QTest::newRow("photo, streamed Huffman pass") << photo << true << (16 << 10) << 7;
        QTest::newRow("turned") << "kimageformats__read__orientation6.jxr" << false << (16 << 10)
                                << 7;
        // Primary and gain map both pass through scratch files before the JPEG is written.
        QTest::newRow("HDR, streamed with its gain map") << hdr << true << (16 << 10) << 7;
        QTest::newRow("photo, within the limit") << photo << false << (4 << 20) << 0;
    }

    void fileSizeLimit() {
        QFETCH(QString, file);
        QFETCH(bool, streamed);
        QFETCH(int, limit);
        QFETCH(int, code);
        if (converterIsWindowsProgram()) {
            QSKIP("a file-size limit is a POSIX resource limit; under Wine it would test Wine");
        }
        const QString in = testDataFile(file.toUtf8().constData());
        const QString folder = emptyFolder(dir_, "fsize");
        const QString out = folder + "/out.jpg";
        QStringList args = guiArgs(in, out);
        if (streamed) {
            args = QStringList{"--memory-budget", "0"} + args;
        }
        const RunResult r = runConverter(args, 0, static_cast<std::uint64_t>(limit));
        QVERIFY2(r.exitCode == code, qPrintable(QString("exit %1: %2").arg(r.exitCode).arg(r.err)));
        if (code == 0) {
            QVERIFY(readJpeg(out).ok);
            return;
        }
        // Sanitizer builds let jxrlib's own chatter through before the line.
        const QByteArray line = in.toUtf8() + ": the output file " + out.toUtf8() +
                                " cannot be written (File too large)\n";
        QVERIFY2(r.err.endsWith(line), r.err.constData());
        QVERIFY(r.out.isEmpty());
        QCOMPARE(leftovers(folder), QStringList());
    }

    void memoryLimit_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("limitMb");
        QTest::addColumn<int>("code");  // -1: either converted or too large for the memory
        const QString hdr = testDataFile("hdrimageviewer__Jxr_HdrXboxOne_1025px.jxr");
        for (const int mb : {8, 12, 16, 24, 32, 40}) {
            QTest::addRow("HDR, %d MB", mb) << hdr << mb << -1;
        }
        QTest::newRow("HDR, 128 MB") << hdr << 128 << 0;
        QTest::newRow("large SDR, 8 MB") << "@large" << 8 << 8;
        for (const int mb : {12, 16, 24, 32, 40}) {
            QTest::addRow("large SDR, %d MB", mb) << "@large" << mb << -1;
        }
        QTest::newRow("large SDR, 128 MB") << "@large" << 128 << 0;
    }

    // Wherever the memory runs out (reading the file, jxrlib, libjpeg, our own buffers, a
    // thread's stack), the one sentence says so.
    void memoryLimit() {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the address sanitizer reserves far more address space than these limits allow");
#else
        QFETCH(QString, file);
        QFETCH(int, limitMb);
        QFETCH(int, code);
        if (converterIsWindowsProgram()) {
            QSKIP("Wine does not start under an address space limit");
        }
        file.replace("@large", largeSdr_);
        const QString folder = emptyFolder(dir_, "memory");
        const QString out = folder + "/out.jpg";
        const RunResult r =
            runConverter(guiArgs(file, out), static_cast<std::uint64_t>(limitMb) << 20);
        QVERIFY2(r.exitCode == 0 || r.exitCode == 8, r.err.constData());
        if (code >= 0) {
            QVERIFY2(r.exitCode == code, r.err.constData());
        }
        if (r.exitCode == 0) {
            QVERIFY(readJpeg(out).ok);
            return;
        }
        QCOMPARE(r.err, file.toUtf8() + ": " + kMemorySentence + "\n");
        QVERIFY(r.out.isEmpty());
        QCOMPARE(leftovers(folder), QStringList());
#endif
    }

    // Below the address space that threads' heaps would reserve, a damaged file is still told as
    // damaged: no allocation that succeeded in the end may pass for one that failed.
    void damageUnderAMemoryLimit_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("cut file") << testDataFile("mimetype__jxr@2024-06-24-ec936e7.jxr");
        QTest::newRow("decoder crash on its thread")
            << QStringLiteral(CONVERTER_TEST_DATA_DIR "/decoder-crash.jxr");
    }

    void damageUnderAMemoryLimit() {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the address sanitizer reserves far more address space than these limits allow");
#else
        QFETCH(QString, file);
        if (converterIsWindowsProgram()) {
            QSKIP("Wine does not start under an address space limit");
        }
        const QString folder = emptyFolder(dir_, "damaged");
        const RunResult r =
            runConverter(guiArgs(file, folder + "/out.jpg"), std::uint64_t{64} << 20);
        QCOMPARE(r.exitCode, 5);
        QVERIFY2(r.err.contains("damaged"), r.err.constData());
        QCOMPARE(leftovers(folder), QStringList());
#endif
    }

  private:
    QTemporaryDir dir_;
    QString largeSdr_;
};

QTEST_GUILESS_MAIN(LimitsTest)
#include "test_converter_limits.moc"
