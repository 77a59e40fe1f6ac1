// The one-file form with an existing output: never replaced (status 6), replaced in one step
// (--replace), or kept beside a numbered name (--keep-both); the report on stdout; the source's
// date (--keep-date).
#include <signal.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include "jxr_fixture.h"
#include "test_support.h"

using namespace vantrel::test;

namespace {

// Returns a w × h mid-grey 24bppRGB picture.
JxrFixture grey(std::uint32_t w, std::uint32_t h) {
    JxrFixture fx;
    fx.format = "24bppRGB";
    fx.width = w;
    fx.height = h;
    fx.pixels.assign(static_cast<std::size_t>(w) * h * 3, 128);
    return fx;
}

QStringList entries(const QString& folder) {
    // Includes hidden files so that a stray temporary file is caught, and sorts by name to match
    // the sorted expected list.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

class OutputOptionsTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        source_ = dir_.filePath("source.jxr");
        QVERIFY(writeJxr(source_.toStdString(), grey(32, 16)));
    }

    void existingOutput_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QStringList>("before");  // files in the output folder
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("report");  // stdout; @ is the folder
        QTest::addColumn<QString>("jpeg");    // the file that holds the new JPEG
        // Refused: status 6, nothing on stdout, and no new JPEG written.
        QTest::newRow("refused") << "" << QStringList{"out.jpg"} << 6 << ""
                                 << "";
        QTest::newRow("replace") << "--replace" << QStringList{"out.jpg"} << 0
                                 << "replaced: @/out.jpg\n"
                                 << "out.jpg";
        QTest::newRow("replace, nothing there")
            << "--replace" << QStringList{} << 0 << "written: @/out.jpg\n"
            << "out.jpg";
        // With out.jpg and out (2).jpg already taken, the next free name is out (3).jpg.
        QTest::newRow("keep both") << "--keep-both" << QStringList{"out.jpg", "out (2).jpg"} << 0
                                   << "written: @/out (3).jpg\n"
                                   << "out (3).jpg";
        QTest::newRow("keep both, nothing there")
            << "--keep-both" << QStringList{} << 0 << "written: @/out.jpg\n"
            << "out.jpg";
    }

    // What was there stays byte for byte unless replaced, and nothing else is left behind.
    void existingOutput() {
        QFETCH(QString, option);
        QFETCH(QStringList, before);
        QFETCH(int, code);
        QFETCH(QString, report);
        QFETCH(QString, jpeg);
        // Each row runs in its own folder, named after its data tag.
        const QString folder = dir_.filePath(QTest::currentDataTag());
        QVERIFY(QDir().mkpath(folder));
        for (const QString& name : before) {
            // Each existing file holds its own name as content, so later checks can tell whether
            // it was left untouched.
            QVERIFY(writeBytes(folder + "/" + name, name.toUtf8()));
        }
        QStringList args = guiArgs(source_, folder + "/out.jpg");
        if (!option.isEmpty()) {
            args.prepend(option);
        }
        const RunResult r = runConverter(args);
        QCOMPARE(r.exitCode, code);
        QCOMPARE(QString::fromUtf8(r.out), report.replace("@", folder));
        QStringList after = before;
        // The expected listing is the existing files plus the JPEG's name, unless --replace reused
        // a name already there.
        if (!jpeg.isEmpty() && !after.contains(jpeg)) {
            after << jpeg;
        }
        after.sort();
        QCOMPARE(entries(folder), after);
        for (const QString& name : before) {
            // The replaced file is the only one allowed to change.
            if (name != jpeg) {
                QCOMPARE(readBytes(folder + "/" + name), name.toUtf8());
            }
        }
        if (!jpeg.isEmpty()) {
            QVERIFY(readJpeg(folder + "/" + jpeg).ok);
        }
    }

    // A reader holding the old file still reads it whole: it was never rewritten in place.
    void replaceKeepsTheOldFileWhole() {
        const QString folder = dir_.filePath("held");
        QVERIFY(QDir().mkpath(folder));
        const QString out = folder + "/out.jpg";
        QVERIFY(writeBytes(out, "the old picture"));
        // The file is opened before the run; reading the old bytes afterwards shows the converter
        // put a new file in place rather than writing into this one.
        QFile held(out);
        QVERIFY(held.open(QIODevice::ReadOnly));
        QCOMPARE(runConverter(QStringList{"--replace"} + guiArgs(source_, out)).exitCode, 0);
        QCOMPARE(held.readAll(), QByteArray("the old picture"));
        QVERIFY(readJpeg(out).ok);
    }

    // Stopped midway, a replacing converter leaves the old file as it was and nothing else.
    void interruptedReplaceLeavesTheOldFile() {
        const QString large = dir_.filePath("large.jxr");
        QVERIFY(writeJxr(large.toStdString(), largeRgbPicture()));
        const QString folder = dir_.filePath("interrupted");
        QVERIFY(QDir().mkpath(folder));
        const QString out = folder + "/out.jpg";
        QVERIFY(writeBytes(out, "the old picture"));
        QProcess process;
        process.start(converterProgram(), QStringList{"--replace"} + guiArgs(large, out));
        QVERIFY(process.waitForStarted());
        // After 60 ms the converter gets SIGKILL, which it cannot catch, so no cleanup handler of
        // its own runs.
        QThread::msleep(60);
        ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
        QVERIFY(process.waitForFinished(60000));
        // A normal exit means the conversion finished before the signal arrived, so there was no
        // interruption to check.
        if (process.exitStatus() == QProcess::NormalExit) {
            QSKIP("the conversion ended before the signal came");
        }
        QCOMPARE(readBytes(out), QByteArray("the old picture"));
        QCOMPARE(entries(folder), QStringList{"out.jpg"});
    }

    // Converters started together never take the same numbered name.
    void keepBothAtOnce() {
        const QString folder = dir_.filePath("together");
        QVERIFY(QDir().mkpath(folder));
        const QString out = folder + "/out.jpg";
        QVERIFY(writeBytes(out, "taken"));
        std::vector<std::unique_ptr<QProcess>> processes;
        // All four processes are started before any is waited on, so they race for the numbered
        // names.
        for (int i = 0; i < 4; ++i) {
            processes.push_back(std::make_unique<QProcess>());
            processes.back()->start(converterProgram(),
                                    QStringList{"--keep-both"} + guiArgs(source_, out));
        }
        QStringList reported;
        for (const auto& p : processes) {
            QVERIFY(p->waitForFinished(60000));
            QCOMPARE(p->exitCode(), 0);
            reported << QString::fromUtf8(p->readAllStandardOutput());
        }
        reported.sort();
        QStringList expected;
        // Once sorted, the reports must name out (2) through out (5), each exactly once.
        for (int n = 2; n <= 5; ++n) {
            expected << QString("written: %1/out (%2).jpg\n").arg(folder).arg(n);
        }
        QCOMPARE(reported, expected);
        QCOMPARE(readBytes(out), QByteArray("taken"));
    }

    void keepDate_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("dated");
        QTest::newRow("kept") << QStringList{"--keep-date"} << true;
        QTest::newRow("kept, replacing") << QStringList{"--keep-date", "--replace"} << true;
        QTest::newRow("not asked") << QStringList{} << false;
    }

    void keepDate() {
        QFETCH(QStringList, options);
        QFETCH(bool, dated);
        const QString in = dir_.filePath("dated.jxr");
        QFile::remove(in);
        QVERIFY(QFile::copy(source_, in));
        // The 250 ms part is included so the comparison also checks sub-second precision.
        const QDateTime taken(QDate(2006, 7, 14), QTime(10, 30, 15, 250), Qt::UTC);
        {
            QFile f(in);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // The scope closes the file before the converter runs.
            QVERIFY(f.setFileTime(taken, QFileDevice::FileModificationTime));
        }
        const QString out = dir_.filePath("dated.jpg");
        QFile::remove(out);
        QVERIFY(writeBytes(out, "old"));
        // --replace is always added because the output already exists; in the "kept, replacing"
        // row it appears twice.
        options << "--replace";
        const RunResult r = runConverter(options + guiArgs(in, out));
        QVERIFY2(r.exitCode == 0, r.err.constData());
        const QDateTime modified = QFileInfo(out).lastModified().toUTC();
        if (dated) {
            QCOMPARE(modified, taken);
        } else {
            // Without --keep-date, the modification time must be within ten minutes of now.
            QVERIFY(modified.secsTo(QDateTime::currentDateTimeUtc()) < 600);
        }
    }

    // Replacing the source by its own JPEG would lose the picture.
    void replaceNeverTakesTheSource() {
        const QString in = dir_.filePath("itself.jpg");
        // The source is copied under a .jpg name so that the input and output paths are the same
        // file.
        QVERIFY(QFile::copy(source_, in));
        const RunResult r = runConverter(QStringList{"--replace"} + guiArgs(in, in));
        QCOMPARE(r.exitCode, 6);
        QVERIFY2(r.err.contains("is the input file"), r.err.constData());
        QCOMPARE(readBytes(in), readBytes(source_));
    }

  private:
    QTemporaryDir dir_;
    QString source_;
};

QTEST_GUILESS_MAIN(OutputOptionsTest)
#include "test_converter_output_options.moc"
