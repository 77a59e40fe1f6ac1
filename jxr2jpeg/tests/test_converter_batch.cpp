// Many files in one command: folders walked with -r, the tree kept, each file converted as the
// window converts it, numbered names for sources that would share a JPEG, existing JPEGs
// skipped (or replaced, or kept beside), the summary and the exit status.
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "jxr_fixture.h"
#include "test_support.h"

using namespace vantrel::test;

namespace {

// Every byte is shade + i % 7, truncated to 8 bits. initTestCase passes widths 40, 48, 56, 64 and
// shades 0, 40, 80, 120, so each source encodes to different bytes and each batch JPEG can be
// matched to its own source.
JxrFixture picture(std::uint32_t w, std::uint32_t h, std::uint8_t shade) {
    JxrFixture fx;
    fx.format = "24bppRGB";
    fx.width = w;
    fx.height = h;
    fx.pixels.resize(static_cast<std::size_t>(w) * h * 3);
    for (std::size_t i = 0; i < fx.pixels.size(); ++i) {
        fx.pixels[i] = static_cast<std::uint8_t>(shade + i % 7);
    }
    return fx;
}

// The files below `folder`, as paths relative to it, sorted.
QStringList filesBelow(const QString& folder) {
    // Hidden files are listed too, so a leftover hidden scratch file would make a comparison fail.
    // Sorting lets the result be compared with fixed lists.
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        files << QDir(folder).relativeFilePath(it.next());
    }
    files.sort();
    return files;
}

// Runs the converter with folder as its working directory, so relative inputs and -o resolve
// inside it. A crashed run reports exit code -1.
RunResult runIn(const QString& folder, const QStringList& args) {
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(converterProgram(), args);
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

// Stamped on every source; the batch JPEGs must carry the same modification time.
const QDateTime kTaken(QDate(2006, 7, 14), QTime(10, 30, 15), Qt::UTC);

}  // namespace

// All tests share one temporary folder. initTestCase builds the src tree, and each later row works
// in its own subfolder named after its data tag, so rows never see one another's output.
class BatchTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // Camera folders whose numbering restarts, two captures of one name, a note and a
        // file that is not a picture at all.
        const QStringList pictures = {"Camera/2006/Trip/IMG_0001.WDP", "Camera/2007/IMG_0001.wdp",
                                      "Games/shot.jxr", "Games/shot.hdp"};
        for (int i = 0; i < pictures.size(); ++i) {
            const QString path = dir_.filePath("src/" + pictures[i]);
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            QVERIFY(writeJxr(path.toStdString(), picture(40 + 8 * static_cast<std::uint32_t>(i), 24,
                                                         static_cast<std::uint8_t>(40 * i))));
            QFile f(path);
            // The file is opened only because setFileTime needs an open file. The time is set
            // after writeJxr, so the encoder's write cannot overwrite it.
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(kTaken, QFileDevice::FileModificationTime));
        }
        // notes.txt lacks a picture extension and is left out of the summary entirely. broken.jxr
        // has one, so it is tried and counted as the single failure.
        QVERIFY(writeBytes(dir_.filePath("src/Games/notes.txt"), "not a picture"));
        QVERIFY(writeBytes(dir_.filePath("src/Games/broken.jxr"), "not a picture either"));
    }

    // Options after the inputs, two at once: every JPEG is the one the window's command line
    // makes, dated as its source; the damaged file fails alone and sets the exit status.
    void treeAsTheWindowConvertsIt() {
        RunResult r = runIn(dir_.path(), {"src", "-r", "-j", "2", "-q", "90", "-o", "out"});
        if (converterIsWindowsProgram()) {  // paths found by the walk come with \ there
            r.out.replace('\\', '/');
            r.err.replace('\\', '/');
        }
        // 4 is the status a single file that is not JPEG XR gives, so one failure sets the batch's
        // status to its own.
        QCOMPARE(r.exitCode, 4);
        QVERIFY2(r.out.startsWith("4 converted, 0 skipped, 1 failed.\n"), r.out.constData());
        QVERIFY(r.out.contains("Failed: src/Games/broken.jxr: the file is not a JPEG XR image\n"));
        // shot.hdp and shot.jxr both map to shot.jpg; shot.hdp keeps the plain name and shot.jxr
        // gets " (2)".
        QVERIFY(r.out.contains("Numbered: src/Games/shot.jxr -> out/Games/shot (2).jpg\n"));
        QCOMPARE(r.err, QByteArray("src/Games/broken.jxr: the file is not a JPEG XR image\n"));
        // expected[i] is the output of sources[i], and the loop below relies on that pairing.
        const QStringList expected = {"Camera/2006/Trip/IMG_0001.jpg", "Camera/2007/IMG_0001.jpg",
                                      "Games/shot (2).jpg", "Games/shot.jpg"};
        QCOMPARE(filesBelow(dir_.filePath("out")), expected);
        const QStringList sources = {"Camera/2006/Trip/IMG_0001.WDP", "Camera/2007/IMG_0001.wdp",
                                     "Games/shot.jxr", "Games/shot.hdp"};
        // Each source is converted alone as the window would convert it, into one.jpg. That file
        // is removed first, since the converter refuses an existing output. The batch JPEG must
        // match it byte for byte and carry kTaken as its date.
        for (int i = 0; i < expected.size(); ++i) {
            const QString one = dir_.filePath("one.jpg");
            QFile::remove(one);
            QCOMPARE(runConverter(guiArgs(dir_.filePath("src/" + sources[i]), one, 90)).exitCode,
                     0);
            const QString jpeg = dir_.filePath("out/" + expected[i]);
            QVERIFY2(readBytes(jpeg) == readBytes(one), qPrintable(expected[i]));
            QCOMPARE(QFileInfo(jpeg).lastModified().toUTC(), kTaken);
        }
    }

    // Each row expects an output count: skipping and replacing leave the 2 JPEGs, while
    // --keep-both adds 2 beside them, making 4.
    void convertedAgain_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("summary");
        QTest::addColumn<int>("files");
        QTest::newRow("skipped") << QStringList{}
                                 << QByteArray("0 converted, 2 skipped, 0 failed.\n") << 2;
        QTest::newRow("replaced") << QStringList{"--replace"}
                                  << QByteArray("2 converted, 0 skipped, 0 failed.\n") << 2;
        QTest::newRow("kept both")
            << QStringList{"--keep-both"} << QByteArray("2 converted, 0 skipped, 0 failed.\n") << 4;
    }

    // A second run over the same folder: existing JPEGs are skipped and nothing fails.
    void convertedAgain() {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, summary);
        QFETCH(int, files);
        const QString folder = dir_.filePath(QString("again-") + QTest::currentDataTag());
        QVERIFY(QDir().mkpath(folder + "/in"));
        // Both copies come from one source but have different stems, so no numbering is involved.
        for (const char* name : {"a.jxr", "b.wdp"}) {
            QVERIFY(QFile::copy(dir_.filePath("src/Games/shot.jxr"), folder + "/in/" + name));
        }
        QCOMPARE(runIn(folder, {"-r", "in", "-o", "out"}).exitCode, 0);
        const QByteArray first = readBytes(folder + "/out/a.jpg");
        const RunResult r = runIn(folder, QStringList{"-r", "in", "-o", "out"} + options);
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.startsWith(summary), r.out.constData());
        QCOMPARE(filesBelow(folder + "/out").size(), files);
        // a.jpg must be byte-identical in every row: untouched when skipped, re-encoded from the
        // same source when replaced, and kept when a numbered copy is added.
        QCOMPARE(readBytes(folder + "/out/a.jpg"), first);
    }

    // An empty summary always passes startsWith, so that row leaves stdout unchecked. gone.jxr
    // alone fails with 3, the status of a missing file. Adding text.jxr, which fails with another
    // status, turns the batch status into 1.
    void forms_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("made");    // files that appear in the folder
        QTest::addColumn<QByteArray>("summary");  // the start of stdout
        QTest::newRow("beside the source")
            << QStringList{"a.jxr"} << 0 << QStringList{"a.jpg"} << QByteArray("1 converted");
        QTest::newRow("input first, -o a file")
            << QStringList{"a.jxr", "-o", "b.jpg"} << 0 << QStringList{"b.jpg"} << QByteArray();
        QTest::newRow("-o a folder") << QStringList{"-o", "out/", "a.jxr"} << 0
                                     << QStringList{"out/a.jpg"} << QByteArray("1 converted");
        QTest::newRow("names like options after --")
            << QStringList{"-o", "out", "--", "-q.jxr", "a.jxr"} << 0
            << QStringList{"out/-q.jpg", "out/a.jpg"} << QByteArray("2 converted");
        QTest::newRow("listed twice")
            << QStringList{"a.jxr", "./a.jxr", "-o", "out"} << 0 << QStringList{"out/a.jpg"}
            << QByteArray("1 converted, 1 skipped");
        QTest::newRow("folder without -r")
            << QStringList{"sub", "a.jxr", "-o", "out"} << 3 << QStringList{"out/a.jpg"}
            << QByteArray("1 converted, 0 skipped, 1 failed");
        QTest::newRow("failed alike") << QStringList{"gone.jxr", "a.jxr"} << 3
                                      << QStringList{"a.jpg"} << QByteArray("1 converted");
        QTest::newRow("failed for different reasons")
            << QStringList{"gone.jxr", "text.jxr", "a.jxr"} << 1 << QStringList{"a.jpg"}
            << QByteArray("1 converted, 0 skipped, 2 failed");
    }

    // Builds a.jxr, -q.jxr, sub/c.jxr and a non-picture text.jxr, then runs the row. New files are
    // found by removing every file that existed before from the list taken after. Each new file
    // must decode as a JPEG.
    void forms() {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QStringList, made);
        QFETCH(QByteArray, summary);
        const QString folder = dir_.filePath(QString("forms-") + QTest::currentDataTag());
        QVERIFY(QDir().mkpath(folder + "/sub"));
        for (const char* name : {"a.jxr", "-q.jxr", "sub/c.jxr"}) {
            QVERIFY(QFile::copy(dir_.filePath("src/Games/shot.jxr"), folder + "/" + name));
        }
        QVERIFY(writeBytes(folder + "/text.jxr", "text"));
        const QStringList before = filesBelow(folder);
        const RunResult r = runIn(folder, args);
        // stderr is the failure message, since it names the file that failed.
        QVERIFY2(r.exitCode == code, r.err.constData());
        QVERIFY2(r.out.startsWith(summary), r.out.constData());
        QStringList after = filesBelow(folder);
        for (const QString& f : before) {
            after.removeOne(f);
        }
        made.sort();
        QCOMPARE(after, made);
        for (const QString& f : made) {
            QVERIFY(readJpeg(folder + "/" + f).ok);
        }
    }

  private:
    // Removed with everything in it when the test object is destroyed.
    QTemporaryDir dir_;
};

QTEST_GUILESS_MAIN(BatchTest)
#include "test_converter_batch.moc"
