// The waiting loop: with a scripted child for the counter and the creep over hundreds of
// cycles, and with real helper processes for exit codes, start failures and messages.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <functional>

#include "convert/progress_display.h"
#include "convert/run_and_wait.h"
#include "convert/wait_progress.h"
#include "platform/child_process.h"
#include "platform/process_runner.h"

using namespace vantrel;

namespace {

// A child that "runs" for a given number of pause cycles; no real time passes.
class ScriptedChild final : public ChildProcess {
  public:
    explicit ScriptedChild(int cycles, int status = 0) : cycles_(cycles), status_(status) {}

    int Start(const QString& program, const QStringList& arguments, int windowMode) override {
        command = {program, arguments};
        mode = windowMode;
        return startError;
    }
    bool WaitForEnd(int milliseconds) override {
        pauses.append(milliseconds);
        if (duringPause) {
            duringPause(static_cast<int>(pauses.size()));
        }
        return HasEnded();
    }
    bool HasEnded() const override { return pauses.size() >= cycles_; }
    int ExitStatus() const override { return status_; }
    bool Crashed() const override { return false; }

    int startError = 0;
    Command command;
    int mode = -1;
    QList<int> pauses;
    std::function<void(int pause)> duringPause;

  private:
    qsizetype cycles_;
    int status_;
};

// The progress display without a widget.
class Bar final : public ProgressDisplay {
  public:
    int value() const override { return value_; }
    void setValue(int value) override { value_ = value; }
    QString text() const override { return text_; }
    void SetText(const QString& text) override { text_ = text; }

  private:
    int value_ = 0;
    QString text_;
};

// The wait as the run does it for one file: the display counts the cycles and gets its caption
// back once a started child has ended.
int WaitShowing(ChildProcess& child, const Command& command, Bar& bar, const QString& caption,
                int start, int fileCount) {
    WaitProgress progress(bar, caption, start, fileCount);
    if (const int failure = StartChild(child, command, 0); failure != 0) {
        return failure;
    }
    const int status = WaitForChild(child, progress.Ticks());
    progress.Finish();
    return status;
}

struct BarState {
    QString text;
    int value;
};

const Command kAnyCommand{"/bin/converter", {"-q", "85"}};

#ifndef _WIN32
QString Shell() {
    return QStringLiteral("/bin/sh");
}
#else
// Windows has no shell to script the child with; a small program does the same (child_probe.cpp).
QString Probe() {
    return QDir::toNativeSeparators(
        QFileInfo(QStringLiteral(VANTREL_CHILD_PROBE)).absoluteFilePath());
}
#endif

}  // namespace

class TestRunAndWait : public QObject {
    Q_OBJECT

  private slots:
    void scriptedChildGetsCommandAndSettledMode() {
        ScriptedChild child(1, 7);
        QCOMPARE(RunAndWait(child, kAnyCommand, std::nullopt), 7);
        QCOMPARE(child.command, kAnyCommand);
        QCOMPARE(child.mode, 6);
        QCOMPARE(child.pauses, QList<int>{100});
    }

    // With work beside the child, each cycle's pause is cut into short waits with that work
    // before each; the child's end still ends the wait at once.
    void workBesideTheChildRunsBetweenShortWaits() {
        ScriptedChild child(3, 4);
        int meanwhile = 0;
        int ticks = 0;
        child.duringPause = [&](int pause) { QCOMPARE(meanwhile, pause); };
        QCOMPARE(WaitForChild(
                     child, [&](int) { ++ticks; }, [&] { ++meanwhile; }),
                 4);
        QCOMPARE(meanwhile, 3);
        QCOMPARE(child.pauses.size(), 3);
        for (const int pause : child.pauses) {
            QVERIFY(pause <= 5);
        }
        QVERIFY(ticks >= 1);
    }

    // Each pause is one 100 ms cycle; the state seen at pause k is the one after k-1 cycles.
    void barShowsCounterAndCreeps_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("fileCount");
        QTest::addColumn<int>("cycles");
        QTest::addColumn<QList<int>>("seenAfter");  // cycles after which the state is checked
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<int>>("values");
        QTest::addColumn<QString>("finalText");
        const QString cap = "Processing: a.jxr";
        QTest::newRow("ends in the first cycle")
            << cap << 25 << 4 << 1 << QList<int>{} << QStringList{} << QList<int>{} << cap;
        QTest::newRow("about six seconds: counter from the fifth")
            << cap << 25 << 4 << 60 << QList<int>{49, 50, 51, 59}
            << QStringList{"", cap + ", Please wait.. 0", cap + ", Please wait.. 1",
                           cap + ", Please wait.. 9"}
            << QList<int>{13, 25, 25, 25} << cap;
        QTest::newRow("four files: 25, 27 ... 47, 48")
            << cap << 25 << 4 << 50 + 150 * 14 + 1
            << QList<int>{199, 200, 350, 50 + 150 * 11, 50 + 150 * 12, 50 + 150 * 14}
            << QStringList{cap + ", Please wait.. 149",  cap + ", Please wait.. 150",
                           cap + ", Please wait.. 300",  cap + ", Please wait.. 1650",
                           cap + ", Please wait.. 1800", cap + ", Please wait.. 2100"}
            << QList<int>{25, 27, 29, 47, 48, 48} << cap;
        QTest::newRow("twenty files: the bar stays, the counter runs")
            << cap << 5 << 20 << 400 << QList<int>{200, 399}
            << QStringList{cap + ", Please wait.. 150", cap + ", Please wait.. 349"}
            << QList<int>{5, 5} << cap;
        QTest::newRow("empty caption")
            << "" << 50 << 2 << 52 << QList<int>{51} << QStringList{"Please wait.. 1"}
            << QList<int>{50} << "Progress Bar";
    }
    void barShowsCounterAndCreeps() {
        QFETCH(QString, caption);
        QFETCH(int, start);
        QFETCH(int, fileCount);
        QFETCH(int, cycles);
        QFETCH(QList<int>, seenAfter);
        QFETCH(QStringList, texts);
        QFETCH(QList<int>, values);
        QFETCH(QString, finalText);

        Bar bar;
        bar.setValue(13);  // differs from the start value, so a first move shows
        bar.SetText("");
        ScriptedChild child(cycles, 0);
        QMap<int, BarState> seen;
        child.duringPause = [&](int pause) { seen[pause - 1] = {bar.text(), bar.value()}; };

        QCOMPARE(WaitShowing(child, kAnyCommand, bar, caption, start, fileCount), 0);
        QCOMPARE(child.pauses.size(), cycles);
        for (qsizetype k = 0; k < seenAfter.size(); ++k) {
            QCOMPARE(seen[seenAfter[k]].text, texts[k]);
            QCOMPARE(seen[seenAfter[k]].value, values[k]);
        }
        QCOMPARE(bar.text(), finalText);
    }

    void withoutBarNothingIsShown() {
        Bar bar;
        bar.setValue(40);
        bar.SetText("untouched");
        ScriptedChild child(300, 4);
        QCOMPARE(RunAndWait(child, kAnyCommand, 0), 4);
        QCOMPARE(bar.text(), QString("untouched"));
        QCOMPARE(bar.value(), 40);
    }

    void startFailureReturnsAtOnce() {
        Bar bar;
        bar.setValue(40);
        bar.SetText("before");
        ScriptedChild child(5);
        child.startError = 2;
        QCOMPARE(WaitShowing(child, kAnyCommand, bar, "cap", 40, 1), 2 - 2147221504);
        QVERIFY(child.pauses.isEmpty());
        QCOMPARE(bar.text(), QString("before"));
        QCOMPARE(bar.value(), 40);
    }

    // The window's events run while the child is waited for.
    void messageLoopRunsDuringTheWait() {
        int fired = 0;
        QTimer timer;
        timer.setInterval(0);
        connect(&timer, &QTimer::timeout, [&] { ++fired; });
        timer.start();
        ScriptedChild child(3);
        RunAndWait(child, kAnyCommand, 0);
        QVERIFY(fired >= 3);
    }

    void realChildReturnsItsExitStatus_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
#ifdef _WIN32
        QTest::newRow("exit 3") << Probe() << QStringList{"exit", "3"} << 3;
        QTest::newRow("true") << Probe() << QStringList{"exit", "0"} << 0;
        QTest::newRow("runs a while") << Probe() << QStringList{"sleep", "400", "9"} << 9;
#else
        QTest::newRow("exit 3") << Shell() << QStringList{"-c", "exit 3"} << 3;
        QTest::newRow("true") << Shell() << QStringList{"-c", "true"} << 0;
        QTest::newRow("runs a while") << Shell() << QStringList{"-c", "sleep 0.4; exit 9"} << 9;
#endif
        QTest::newRow("missing program")
            << "/nonexistent/vantrel-convert" << QStringList{} << ENOENT - 2147221504;
        QTest::newRow("not executable") << QString(QFINDTESTDATA("test_run_and_wait.cpp"))
                                        << QStringList{} << EACCES - 2147221504;
    }
    void realChildReturnsItsExitStatus() {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        Bar bar;
        WaitProgress progress(bar, "cap", 0, 1);
        QCOMPARE(RunAndWait({program, arguments}, 0, progress.Ticks()), status);
    }

    void realChildEndIsNoticedDuringThePause() {
        ProcessRunner child;
#ifdef _WIN32
        QCOMPARE(child.Start(Probe(), {"sleep", "50", "0"}, 0), 0);
#else
        QCOMPARE(child.Start(Shell(), {"-c", "sleep 0.05"}, 0), 0);
#endif
        QVERIFY(!child.WaitForEnd(10));
        QVERIFY(child.WaitForEnd(5000));
        QVERIFY(child.HasEnded());
        QVERIFY(!child.Crashed());
        QVERIFY(child.WaitForEnd(100));  // ended stays ended
    }

    void realChildCrashIsTold() {
        ProcessRunner child;
#ifdef _WIN32
        const int status = RunAndWait(child, {Probe(), { "crash" }}, 0);
#else
        const int status = RunAndWait(child, {Shell(), {"-c", "kill -SEGV $$"}}, 0);
#endif
        QCOMPARE(status, child.ExitStatus());
        QVERIFY(child.Started());
        QVERIFY(child.Crashed());
    }

    // Arguments reach the child exactly, quotes and blanks included, and its standard error is
    // kept in the file for reading afterwards.
    void realChildGetsArgumentsWholeAndItsMessageIsKept() {
        QTemporaryDir dir;
        const QString weird = "a \"quoted\" name; $(touch x) 'b'";
        ProcessRunner child(dir.filePath("err.txt"));
#ifdef _WIN32
        const int status = RunAndWait(child, {Probe(), { "echo", weird, "" }}, 0);
#else
        const int status = RunAndWait(
            child,
            {Shell(), {"-c", "printf '%s|%s\\n' \"$1\" \"$2\" >&2; exit 6", "sh", weird, ""}}, 0);
#endif
        QCOMPARE(status, 6);
        QCOMPARE(child.ErrorOutput(), weird + "|\n");
        QVERIFY(!QFile::exists(dir.filePath("x")));

        // A second start replaces the earlier message.
        ProcessRunner again(dir.filePath("err.txt"));
#ifdef _WIN32
        RunAndWait(again, {Probe(), { "echo", "new" }}, 0);
#else
        RunAndWait(again, {Shell(), {"-c", "echo new >&2"}}, 0);
#endif
        QCOMPARE(again.ErrorOutput(), QString("new\n"));
    }

    void unstartedChildTellsSo() {
        ProcessRunner child;
        QVERIFY(child.Start("", {}, 0) != 0);
        QVERIFY(!child.Started());
        QVERIFY(!child.Crashed());
        QVERIFY(child.ErrorOutput().isEmpty());
    }
};

QTEST_MAIN(TestRunAndWait)
#include "test_run_and_wait.moc"
