// Once the converter has its input and its output folder, a hijacked decoder can reach nothing
// else: the probe converts a real HDR picture (gain map, scratch files, the streamed Huffman
// pass) through the program's own flow, then tries what such a decoder would.
#include <linux/landlock.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QDir>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "test_support.h"

using namespace vantrel::test;

namespace {

bool kernelHasLandlock() {
    return ::syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION) >= 1;
}

bool kernelHasSeccomp() {
    return ::prctl(PR_GET_SECCOMP, 0, 0, 0, 0) >= 0;
}

struct ProbeRun {
    QString conversion;               // "exit N"
    QMap<QString, QString> attempts;  // attempt -> "allowed" or "refused (reason)"
    QString output;
    QString other;
    QString otherFolder;
};

// Converts in `folder`/out beside a file in `folder`/other that the probe then goes after.
ProbeRun runProbe(const QString& folder, const QStringList& probeOptions) {
    ProbeRun run;
    run.otherFolder = folder + "/other";
    run.other = run.otherFolder + "/private.txt";
    run.output = folder + "/out/photo.jpg";
    QDir().mkpath(run.otherFolder);
    QDir().mkpath(folder + "/out");
    writeBytes(run.other, "private");
    // Replaced, and dated as its source: what the window asks of the converter.
    writeBytes(run.output, "an older picture");
    const QString in = testDataFile("hdrimageviewer__Jxr_HdrXboxOne_1025px.jxr");
    QProcess probe;
    probe.start(SANDBOX_PROBE,
                probeOptions + QStringList{run.other, run.otherFolder, "--memory-budget", "0",
                                           "--replace", "--keep-date", "-o", run.output, in});
    probe.waitForFinished(60000);
    for (const QByteArray& line : probe.readAllStandardOutput().split('\n')) {
        const qsizetype colon = line.indexOf(": ");
        if (colon < 0) {
            continue;
        }
        const QString attempt = QString::fromUtf8(line.left(colon));
        const QString result = QString::fromUtf8(line.mid(colon + 2));
        if (attempt == "conversion") {
            run.conversion = result;
        } else {
            run.attempts.insert(attempt, result);
        }
    }
    return run;
}

}  // namespace

class SandboxTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        if (!VANTREL_SANDBOX_BUILT) {
            QSKIP(
                "this build leaves the sandbox out (VANTREL_SANDBOX off, or sanitizers, fuzzing)");
        }
        QVERIFY(dir_.isValid());
        sandboxed_ = runProbe(dir_.filePath("sandboxed"), {});
    }

    void attemptRefused_data() {
        QTest::addColumn<QString>("attempt");
        QTest::addColumn<bool>("files");  // held back by Landlock; else by seccomp
        QTest::newRow("read") << "read another file" << true;
        QTest::newRow("write") << "write another file" << true;
        QTest::newRow("create") << "create a file in another folder" << true;
        QTest::newRow("link in") << "link another file into the output folder" << true;
        QTest::newRow("move in") << "move another file into the output folder" << true;
        QTest::newRow("remove") << "remove another file" << true;
        QTest::newRow("date") << "date another file" << false;
        QTest::newRow("network") << "make a network socket" << false;
        QTest::newRow("socket pair") << "make a socket pair" << false;
        QTest::newRow("spawn") << "start a program" << false;
        QTest::newRow("exec") << "become another program" << false;
        QTest::newRow("trace") << "be traced" << false;
    }

    // Each is refused with an error, not a kill, after the conversion succeeded.
    void attemptRefused() {
        QFETCH(QString, attempt);
        QFETCH(bool, files);
        QCOMPARE(sandboxed_.conversion, QString("exit 0"));
        if (files && !kernelHasLandlock()) {
            QSKIP("this kernel offers no Landlock, so files are not held back");
        }
        if (!files && !kernelHasSeccomp()) {
            QSKIP("this kernel offers no seccomp filter");
        }
        const QString result = sandboxed_.attempts.value(attempt, "never tried");
        QVERIFY2(result.startsWith("refused ("), qPrintable(attempt + ": " + result));
    }

    // The picture is whole, the other file untouched, nothing else made on either side.
    void onlyTheOutputWritten() {
        if (!kernelHasLandlock()) {
            QSKIP("this kernel offers no Landlock, so files are not held back");
        }
        QVERIFY(readJpeg(sandboxed_.output).ok);
        QCOMPARE(
            QFileInfo(sandboxed_.output).lastModified(),
            QFileInfo(testDataFile("hdrimageviewer__Jxr_HdrXboxOne_1025px.jxr")).lastModified());
        QCOMPARE(readBytes(sandboxed_.other), QByteArray("private"));
        const auto names = [](const QString& folder) {
            return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        };
        QCOMPARE(names(sandboxed_.otherFolder), QStringList{"private.txt"});
        QCOMPARE(names(QFileInfo(sandboxed_.output).path()), QStringList{"photo.jpg"});
    }

    // A kernel without Landlock or seccomp converts all the same, unprotected.
    void kernelWithoutSandbox() {
        const ProbeRun run = runProbe(dir_.filePath("unprotected"), {"--kernel-without-sandbox"});
        QCOMPARE(run.conversion, QString("exit 0"));
        QVERIFY(readJpeg(run.output).ok);
        // The probe really met such a kernel.
        QCOMPARE(run.attempts.value("make a network socket"), QString("allowed"));
        QCOMPARE(run.attempts.value("read another file"), QString("allowed"));
    }

  private:
    QTemporaryDir dir_;
    ProbeRun sandboxed_;
};

QTEST_GUILESS_MAIN(SandboxTest)
#include "test_converter_sandbox.moc"
