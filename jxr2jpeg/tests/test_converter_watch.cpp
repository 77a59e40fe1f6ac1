// A watched folder: the files there first, then a file written slowly, one moved in and one in
// a folder made later, each converted once and only when whole; a stop request ends the run
// with its summary.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <csignal>

#include "test_support.h"

using namespace vantrel::test;

namespace {

constexpr int kPatienceMs = 60000;

// Reads the watcher's standard output until it holds `text` (or the patience runs out).
bool waitFor(QProcess& watcher, QByteArray& out, const QByteArray& text) {
    QDeadlineTimer deadline(kPatienceMs);
    while (!out.contains(text) && !deadline.hasExpired() && watcher.state() == QProcess::Running) {
        watcher.waitForReadyRead(100);
        out += watcher.readAllStandardOutput();
    }
    out += watcher.readAllStandardOutput();
    return out.contains(text);
}

// The JPEG the one-file form makes of the whole `source`.
QByteArray convertedWhole(const QString& source, const QString& scratch) {
    QFile::remove(scratch);
    if (runConverter({"-o", scratch, source}).exitCode != 0) {
        return {};
    }
    return readBytes(scratch);
}

}  // namespace

class WatchTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        if (converterIsWindowsProgram()) {
            QSKIP("the stop requests here are POSIX signals");
        }
        QVERIFY(dir_.isValid());
        folder_ = dir_.filePath(QTest::currentTestFunction());
        QVERIFY(QDir().mkpath(folder_ + "/cap/old"));
        QVERIFY(QDir().mkpath(folder_ + "/elsewhere"));
        QVERIFY(QFile::copy(testDataFile("imagecodecs__rgba32.jxr"), folder_ + "/cap/old/a.jxr"));
        watcher_.setWorkingDirectory(folder_);
        watcher_.setProcessChannelMode(QProcess::SeparateChannels);
    }

    void cleanup() {
        if (watcher_.state() != QProcess::NotRunning) {
            watcher_.kill();
            watcher_.waitForFinished();
        }
    }

    void arrivalsConvertedOnceWhenWhole() {
        watcher_.start(converterProgram(), {"--watch", "cap", "-r", "-o", "out/", "-j", "1"});
        QVERIFY(watcher_.waitForStarted());
        QByteArray out;
        // The file there first is converted first.
        QVERIFY2(waitFor(watcher_, out, "Converted: cap/old/a.jxr -> out/old/a.jpg\n"),
                 out.constData());
        QVERIFY(out.startsWith("Watching: cap\nConverted: cap/old/a.jxr"));

        // Written in pieces with pauses longer than a size must hold still, the file open all
        // along: only its close says it is whole.
        const QByteArray whole = readBytes(testDataFile("wpf-samples__tulipfarm.wdp"));
        {
            QFile slow(folder_ + "/cap/slow.wdp");
            QVERIFY(slow.open(QIODevice::WriteOnly));
            const qsizetype piece = whole.size() / 3 + 1;
            for (qsizetype at = 0; at < whole.size(); at += piece) {
                QVERIFY(slow.write(whole.mid(at, piece)) > 0);
                QVERIFY(slow.flush());
                QThread::msleep(2600);
            }
        }
        QVERIFY2(waitFor(watcher_, out, "Converted: cap/slow.wdp -> out/slow.jpg\n"),
                 out.constData());
        QCOMPARE(readBytes(folder_ + "/out/slow.jpg"),
                 convertedWhole(folder_ + "/cap/slow.wdp", folder_ + "/whole.jpg"));

        // Moved in whole from another folder.
        QVERIFY(QFile::copy(testDataFile("kimageformats__read__orientation6.jxr"),
                            folder_ + "/elsewhere/moved.jxr"));
        QVERIFY(QFile::rename(folder_ + "/elsewhere/moved.jxr", folder_ + "/cap/moved.jxr"));
        QVERIFY2(waitFor(watcher_, out, "Converted: cap/moved.jxr -> out/moved.jpg\n"),
                 out.constData());

        // A folder made after the start, and one below it.
        QVERIFY(QDir().mkpath(folder_ + "/cap/day/2"));
        QVERIFY(QFile::copy(testDataFile("imagecodecs__rgba32.jxr"), folder_ + "/cap/day/2/b.jxr"));
        QVERIFY2(waitFor(watcher_, out, "Converted: cap/day/2/b.jxr -> out/day/2/b.jpg\n"),
                 out.constData());

        // Touched by writers without a change, and moved away and back: the same file again.
        {
            QFile again(folder_ + "/cap/slow.wdp");
            QVERIFY(again.open(QIODevice::ReadWrite));
        }
        QVERIFY(QFile::rename(folder_ + "/cap/moved.jxr", folder_ + "/elsewhere/moved.jxr"));
        QVERIFY(QFile::rename(folder_ + "/elsewhere/moved.jxr", folder_ + "/cap/moved.jxr"));
        // A last file shows that those events have been seen.
        QVERIFY(QFile::copy(testDataFile("imagecodecs__rgba32.jxr"), folder_ + "/cap/last.jxr"));
        QVERIFY2(waitFor(watcher_, out, "Converted: cap/last.jxr -> out/last.jpg\n"),
                 out.constData());

        ::kill(static_cast<pid_t>(watcher_.processId()), SIGTERM);
        QVERIFY(watcher_.waitForFinished(kPatienceMs));
        out += watcher_.readAllStandardOutput();
        QCOMPARE(watcher_.exitStatus(), QProcess::NormalExit);
        QCOMPARE(watcher_.exitCode(), 0);
        QVERIFY2(out.endsWith("\n5 converted, 0 skipped, 0 failed.\n"), out.constData());
        QCOMPARE(out.count("Converted: "), 5);
        QCOMPARE(watcher_.readAllStandardError(), QByteArray());
        QVERIFY(readJpeg(folder_ + "/out/day/2/b.jpg").ok);
    }

    // --new-only leaves what is there alone; a file that comes is still converted.
    void newOnly() {
        watcher_.start(converterProgram(), {"--watch", "cap", "--new-only", "-o", "out/"});
        QVERIFY(watcher_.waitForStarted());
        QByteArray out;
        QVERIFY2(waitFor(watcher_, out, "Watching: cap\n"), out.constData());
        QVERIFY(QFile::copy(testDataFile("imagecodecs__rgba32.jxr"), folder_ + "/cap/new.jxr"));
        QVERIFY2(waitFor(watcher_, out, "Converted: cap/new.jxr -> out/new.jpg\n"),
                 out.constData());
        ::kill(static_cast<pid_t>(watcher_.processId()), SIGINT);
        QVERIFY(watcher_.waitForFinished(kPatienceMs));
        out += watcher_.readAllStandardOutput();
        QCOMPARE(watcher_.exitCode(), 0);
        QCOMPARE(out, QByteArray("Watching: cap\nConverted: cap/new.jxr -> out/new.jpg\n"
                                 "1 converted, 0 skipped, 0 failed.\n"));
        QVERIFY(!QFileInfo::exists(folder_ + "/out/old/a.jpg"));
        QVERIFY(!QFileInfo::exists(folder_ + "/out/a.jpg"));
    }

  private:
    QTemporaryDir dir_;
    QString folder_;
    QProcess watcher_;
};

QTEST_GUILESS_MAIN(WatchTest)
#include "test_converter_watch.moc"
