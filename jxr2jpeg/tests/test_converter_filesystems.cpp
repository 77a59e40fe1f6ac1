// The converter's output on file systems other than the build machine's: exFAT through FUSE
// (no rename without replacing, no hard links, no unnamed files) and a full disk. Both need mounts;
// where the machine does not allow them (no root, no FUSE, no loop devices), the tests say so and
// skip.
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "test_support.h"

using namespace vantrel::test;

namespace {

// Runs a command; empty on success, else what went wrong.
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        const QString err = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        return program + " failed" + (err.isEmpty() ? QString() : ": " + err);
    }
    return {};
}

// A file system mounted at `folder` for the life of the object.
class Mount {
  public:
    explicit Mount(QString folder) : folder_(std::move(folder)) {}
    ~Mount() {
        if (mounted_) {
            run("umount", {folder_});
        }
        if (!loop_.isEmpty()) {
            run("losetup", {"-d", loop_});
        }
    }
    Mount(const Mount&) = delete;
    Mount& operator=(const Mount&) = delete;

    // An exFAT image file served by the FUSE driver; empty on success, else why not.
    QString exfatFuse(const QString& image) {
        if (::geteuid() != 0) {
            return "mounting needs root";
        }
        QFile file(image);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(16 << 20)) {
            return "cannot make the image file";
        }
        file.close();
        QString why = run("mkfs.exfat", {image});
        if (why.isEmpty()) {
            QProcess p;
            p.start("losetup", {"-f", "--show", image});
            p.waitForFinished(30000);
            loop_ = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
            why = loop_.isEmpty() ? "no loop device" : run("mount.exfat-fuse", {loop_, folder_});
        }
        mounted_ = why.isEmpty();
        return why;
    }

    // A memory file system of `bytes`; empty on success, else why not.
    QString tmpfs(int bytes) {
        if (::geteuid() != 0) {
            return "mounting needs root";
        }
        const QString why =
            run("mount", {"-t", "tmpfs", "-o", QString("size=%1").arg(bytes), "tmpfs", folder_});
        mounted_ = why.isEmpty();
        return why;
    }

  private:
    QString folder_;
    QString loop_;
    bool mounted_ = false;
};

QStringList leftovers(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

}  // namespace

class FileSystemsTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    // Written, never replacing, nothing else left: on exFAT through FUSE as anywhere.
    void exfatThroughFuse() {
        const QString folder = dir_.filePath("exfat");
        QVERIFY(QDir().mkpath(folder));
        Mount mount(folder);
        const QString why = mount.exfatFuse(dir_.filePath("exfat.img"));
        if (!why.isEmpty()) {
            QSKIP(qPrintable("this machine does not allow an exFAT (FUSE) mount: " + why));
        }
        const QString in = testDataFile("wpf-samples__tulipfarm.wdp");
        const QString out = folder + "/photo.jpg";
        RunResult r = runConverter(guiArgs(in, out));
        QVERIFY2(r.exitCode == 0, r.err.constData());
        QVERIFY(readJpeg(out).ok);
        const QByteArray first = readBytes(out);
        r = runConverter(guiArgs(testDataFile("imagecodecs__rgba32.jxr"), out));
        QCOMPARE(r.exitCode, 6);
        QCOMPARE(readBytes(out), first);
        QCOMPARE(leftovers(folder), QStringList{"photo.jpg"});
    }

    // Where the output has a name while it is written (no O_TMPFILE on exFAT through FUSE), a
    // write beyond the file-size limit still takes the unfinished file away.
    void fileSizeLimitOnExfat() {
        if (converterIsWindowsProgram()) {
            QSKIP("a file-size limit is a POSIX resource limit; under Wine it would test Wine");
        }
        const QString folder = dir_.filePath("exfat-limit");
        QVERIFY(QDir().mkpath(folder));
        Mount mount(folder);
        const QString why = mount.exfatFuse(dir_.filePath("exfat-limit.img"));
        if (!why.isEmpty()) {
            QSKIP(qPrintable("this machine does not allow an exFAT (FUSE) mount: " + why));
        }
        const QString out = folder + "/photo.jpg";
        const RunResult r =
            runConverter(guiArgs(testDataFile("wpf-samples__tulipfarm.wdp"), out), 0, 16 << 10);
        QCOMPARE(r.exitCode, 7);
        QVERIFY2(r.err.endsWith("(File too large)\n"), r.err.constData());
        QCOMPARE(leftovers(folder), QStringList());
    }

    void fullDisk_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("streamed");
        QTest::newRow("in memory") << "wpf-samples__tulipfarm.wdp" << false;
        QTest::newRow("streamed Huffman pass") << "wpf-samples__tulipfarm.wdp" << true;
        QTest::newRow("turned") << "kimageformats__read__orientation6.jxr" << false;
        QTest::newRow("HDR") << "hdrimageviewer__Jxr_HdrXboxOne_1025px.jxr" << false;
    }

    // A full disk is named as such, whichever write meets it, and leaves nothing behind.
    void fullDisk() {
        QFETCH(QString, file);
        QFETCH(bool, streamed);
        const QString folder = dir_.filePath("full");
        QVERIFY(QDir().mkpath(folder));
        Mount mount(folder);
        const QString why = mount.tmpfs(16 << 10);
        if (!why.isEmpty()) {
            QSKIP(qPrintable("this machine does not allow a small tmpfs mount: " + why));
        }
        QStringList args = guiArgs(testDataFile(file.toUtf8().constData()), folder + "/out.jpg");
        if (streamed) {
            args = QStringList{"--memory-budget", "0"} + args;
        }
        const RunResult r = runConverter(args);
        QCOMPARE(r.exitCode, 7);
        QVERIFY2(r.err.contains("No space left on device"), r.err.constData());
        QCOMPARE(leftovers(folder), QStringList());
    }

  private:
    QTemporaryDir dir_;
};

QTEST_GUILESS_MAIN(FileSystemsTest)
#include "test_converter_filesystems.moc"
