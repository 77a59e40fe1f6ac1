// The converter under the resource limits a user or a service may set (ulimit -f): a write
// beyond the file-size limit is a write failure in its own words, and nothing is left behind.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "test_support.h"

using namespace vantrel::test;

namespace {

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
    void initTestCase() { QVERIFY(dir_.isValid()); }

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
        // The JPEG would fit; the decoded picture in its scratch file does not.
        QTest::newRow("HDR, its scratch file") << hdr << false << (512 << 10) << 7;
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
        QCOMPARE(r.err, in.toUtf8() + ": the output file " + out.toUtf8() +
                            " cannot be written (File too large)\n");
        QVERIFY(r.out.isEmpty());
        QCOMPARE(leftovers(folder), QStringList());
    }

  private:
    QTemporaryDir dir_;
};

QTEST_GUILESS_MAIN(LimitsTest)
#include "test_converter_limits.moc"
