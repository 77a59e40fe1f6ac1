// Which files a run starts ahead of the one it waits for, and how many converters run at once,
// with the converters replaced by a set of rows that still run.
#include <QHash>
#include <QMap>
#include <QTest>
#include <algorithm>

#include "convert/converters_at_once.h"
#include "convert/files_ahead.h"

using namespace vantrel;

using OptionalInt = std::optional<int>;
using OptionalBytes = std::optional<qint64>;
Q_DECLARE_METATYPE(OptionalInt)
Q_DECLARE_METATYPE(OptionalBytes)

namespace {

// The run as FilesAhead sees it: rows of texts, each text with its output, and converters
// that run until told.
struct FakeRun {
    explicit FakeRun(QStringList rowTexts) : rows(std::move(rowTexts)) {}

    AheadHooks Hooks() {
        return {[this](int row) -> std::optional<QString> {
                    return row <= rows.size() ? std::optional(rows[row - 1]) : std::nullopt;
                },
                [this](int row) {
                    reads.append(rows[row - 1]);
                    return File(rows[row - 1]);
                },
                [this](RunFile& file) {
                    starts.append(file.sourcePath + " > " + file.outputPath);
                    running.insert(file.number, file.sourcePath);
                },
                [this](RunFile& file) { return running.contains(file.number); }};
    }

    RunFile File(const QString& text) const {
        RunFile file;
        file.sourcePath = text;
        file.outputPath = outputs.value(text, "/o/" + text + ".jpg");
        return file;
    }

    // What the run does when it reaches a row: the file started ahead for the row's text, or
    // the row read now. False when the front must wait for a file in its way.
    bool Reach(FilesAhead& ahead, int row) {
        ahead.DropFront();
        if (ahead.Reach(row, rows[row - 1]) == nullptr) {
            ahead.SetFront(File(rows[row - 1]));
        }
        if (ahead.InTheWayOfFront() != nullptr) {
            return false;
        }
        ahead.StartFront();
        ahead.TopUp();
        return true;
    }

    // The converter of the text ends.
    void End(const QString& text) {
        for (auto it = running.begin(); it != running.end(); ++it) {
            if (it.value() == text) {
                running.erase(it);
                return;
            }
        }
    }

    // The row's text carried to another row one exchange at a time, as a drag does.
    void Move(int from, int to) {
        for (int step = from < to ? 1 : -1; from != to; from += step) {
            rows.swapItemsAt(from - 1, from - 1 + step);
        }
    }

    QStringList Started() const {
        QStringList texts;
        for (const QString& s : starts) {
            texts << s.section(' ', 0, 0);
        }
        return texts;
    }

    QStringList rows;
    QHash<QString, QString> outputs;  // a text's output when not "/o/<text>.jpg"
    QStringList reads;
    QStringList starts;          // "<source> > <output>" in start order
    QMap<int, QString> running;  // file number -> source
};

}  // namespace

class TestFilesAhead : public QObject {
    Q_OBJECT

  private slots:
    void oneAtATimeNeverReadsAhead() {
        FakeRun run({"r1", "r2", "r3"});
        FilesAhead ahead(1, 3, run.Hooks());
        QVERIFY(run.Reach(ahead, 1));
        run.running.clear();  // the first converter ended, or never started
        ahead.TopUp();
        QCOMPARE(run.reads, QStringList());
        QCOMPARE(run.Started(), QStringList{"r1"});
        QVERIFY(!ahead.StartsAhead());
    }

    void startsLaterRowsInOrderUpToTheLimit() {
        FakeRun run({"r1", "r2", "r3", "r4", "r5"});
        FilesAhead ahead(2, 5, run.Hooks());
        QVERIFY(run.Reach(ahead, 1));
        QCOMPARE(run.Started(), QStringList({"r1", "r2"}));
        ahead.TopUp();
        QCOMPARE(run.Started(), QStringList({"r1", "r2"}));

        run.End("r2");  // a later file may end first
        ahead.TopUp();
        QCOMPARE(run.Started(), QStringList({"r1", "r2", "r3"}));

        run.End("r1");
        QVERIFY(run.Reach(ahead, 2));
        QCOMPARE(run.Started(), QStringList({"r1", "r2", "r3", "r4"}));

        run.running.clear();
        ahead.TopUp();
        QCOMPARE(run.Started(), QStringList({"r1", "r2", "r3", "r4", "r5"}));
        QCOMPARE(run.reads, QStringList({"r2", "r3", "r4", "r5"}));  // never past the last
    }

    // A later row that would write (or read) what a running converter writes waits for it,
    // and the rows after it wait in line.
    void aFileInTheWayOfARunningOneWaits_data() {
        QTest::addColumn<QString>("firstOutput");
        QTest::addColumn<QString>("secondOutput");
        QTest::newRow("same output") << "/o/a.jpg"
                                     << "/o/a.jpg";
        QTest::newRow("the first writes the second's source") << "r2"
                                                              << "/o/r2.jpg";
    }
    void aFileInTheWayOfARunningOneWaits() {
        QFETCH(QString, firstOutput);
        QFETCH(QString, secondOutput);
        FakeRun run({"r1", "r2", "r3"});
        run.outputs["r1"] = firstOutput;
        run.outputs["r2"] = secondOutput;
        FilesAhead ahead(3, 3, run.Hooks());
        QVERIFY(run.Reach(ahead, 1));
        QCOMPARE(run.Started(), QStringList{"r1"});

        run.End("r1");
        ahead.TopUp();
        QCOMPARE(run.Started(), QStringList({"r1", "r2", "r3"}));
    }

    // A held row is read again when it can start: it starts with the options of that moment.
    void aHeldFileStartsWithTheOptionsOfItsStart() {
        FakeRun run({"r1", "r2", "r3"});
        run.outputs["r2"] = "/o/r1.jpg";
        FilesAhead ahead(3, 3, run.Hooks());
        QVERIFY(run.Reach(ahead, 1));
        run.outputs["r2"] = "/elsewhere/r2.jpg";  // the user chose another folder meanwhile
        run.outputs["r1"] = "/elsewhere/r1.jpg";
        ahead.TopUp();
        QCOMPARE(run.starts,
                 QStringList({"r1 > /o/r1.jpg", "r2 > /elsewhere/r2.jpg", "r3 > /o/r3.jpg"}));
    }

    void aHeldFrontStartsWhenTheRunReachesIt() {
        FakeRun run({"r1", "r2"});
        run.outputs["r2"] = "/o/r1.jpg";
        FilesAhead ahead(2, 2, run.Hooks());
        QVERIFY(run.Reach(ahead, 1));
        QCOMPARE(run.Started(), QStringList{"r1"});
        run.End("r1");
        QVERIFY(run.Reach(ahead, 2));
        QCOMPARE(run.Started(), QStringList({"r1", "r2"}));
    }

    // Rows moved while converters run ahead: each row is converted once, as what it holds when
    // the run (or the files started ahead) come to it, whatever row numbers were started.
    void movedRowsAreMatchedByTheirText_data() {
        QTest::addColumn<int>("atOnce");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("last row up to the second, two at once") << 2 << 5 << 2;
        QTest::newRow("last row up to the second, three at once") << 3 << 5 << 2;
        QTest::newRow("a started row down to the last") << 3 << 2 << 5;
        QTest::newRow("a started row down past a waiting one") << 2 << 2 << 4;
    }
    void movedRowsAreMatchedByTheirText() {
        QFETCH(int, atOnce);
        QFETCH(int, from);
        QFETCH(int, to);
        FakeRun run({"r1", "r2", "r3", "r4", "r5"});
        FilesAhead ahead(atOnce, 5, run.Hooks());
        QVERIFY(run.Reach(ahead, 1));
        run.Move(from, to);  // while the first converts
        QStringList reached{"r1"};
        for (int row = 2; row <= 5; ++row) {
            run.running.clear();  // everything started so far ends
            QVERIFY(run.Reach(ahead, row));
            reached << run.rows[row - 1];
        }
        run.running.clear();
        ahead.TopUp();
        QCOMPARE(reached, run.rows);
        QStringList started = run.Started();
        std::sort(started.begin(), started.end());
        QCOMPARE(started, QStringList({"r1", "r2", "r3", "r4", "r5"}));  // each once
        QVERIFY(ahead.TakeUnclaimed().empty());
    }

    // A text listed in several rows is started once; the run finds its later rows started.
    void aTextListedTwiceStartsOnce_data() {
        QTest::addColumn<int>("atOnce");
        QTest::newRow("one at a time") << 1;
        QTest::newRow("three at once") << 3;
    }
    void aTextListedTwiceStartsOnce() {
        QFETCH(int, atOnce);
        FakeRun run({"a", "b", "a", "c", "b"});
        FilesAhead ahead(atOnce, 5, run.Hooks());
        QStringList duplicates;
        for (int row = 1; row <= 5; ++row) {
            run.running.clear();
            ahead.DropFront();
            if (ahead.Reach(row, run.rows[row - 1]) == nullptr) {
                if (ahead.WasStarted(run.rows[row - 1])) {
                    duplicates << run.rows[row - 1];
                    continue;
                }
                ahead.SetFront(run.File(run.rows[row - 1]));
            }
            ahead.StartFront();
            ahead.TopUp();
        }
        QCOMPARE(run.Started(), QStringList({"a", "b", "c"}));
        QCOMPARE(duplicates, QStringList({"a", "b"}));
    }

    // The run reaches a moved row whose output a file started ahead writes: it waits for it.
    void aMovedRowWaitsForTheFileAheadWritingItsOutput() {
        FakeRun run({"r1", "b.jxr", "r3", "b.wdp"});
        run.outputs["b.jxr"] = "/o/b.jpg";
        run.outputs["b.wdp"] = "/o/b.jpg";
        FilesAhead ahead(2, 4, run.Hooks());
        QVERIFY(run.Reach(ahead, 1));
        QCOMPARE(run.Started(), QStringList({"r1", "b.jxr"}));
        run.Move(4, 2);
        run.End("r1");
        QVERIFY(!run.Reach(ahead, 2));
        QVERIFY(ahead.InTheWayOfFront() != nullptr);
        ahead.TopUp();  // the waiting front keeps its place: nothing more starts
        QCOMPARE(run.Started(), QStringList({"r1", "b.jxr"}));
        run.End("b.jxr");
        QVERIFY(ahead.InTheWayOfFront() == nullptr);
        ahead.StartFront();
        QCOMPARE(run.Started(), QStringList({"r1", "b.jxr", "b.wdp"}));
    }

    // A row started ahead and then carried past the last row the run converts is handed back
    // at the end; the row that took its place is converted.
    void aStartedRowMovedPastTheLastIsHandedBack() {
        FakeRun run({"r1", "r2", "r3", "added"});
        FilesAhead ahead(2, 3, run.Hooks());
        QVERIFY(run.Reach(ahead, 1));
        run.Move(2, 4);  // r1, r3, added, r2
        for (int row = 2; row <= 3; ++row) {
            run.running.clear();
            QVERIFY(run.Reach(ahead, row));
        }
        QCOMPARE(run.Started(), QStringList({"r1", "r2", "r3", "added"}));
        const std::list<RunFile> left = ahead.TakeUnclaimed();
        QCOMPARE(left.size(), std::size_t{1});
        QCOMPARE(left.front().sourcePath, QString("r2"));
    }

    void convertersAtOnce_data() {
        constexpr qint64 kGiB = qint64{1} << 30;
        QTest::addColumn<int>("cores");
        QTest::addColumn<OptionalBytes>("memory");
        QTest::addColumn<OptionalInt>("cap");
        QTest::addColumn<int>("count");
        QTest::newRow("one per core") << 8 << OptionalBytes(16 * kGiB) << OptionalInt() << 8;
        QTest::newRow("memory unknown") << 4 << OptionalBytes() << OptionalInt() << 4;
        QTest::newRow("memory for three")
            << 8 << OptionalBytes(kConverterPeakBytes * 3 + 1) << OptionalInt() << 3;
        QTest::newRow("too little memory still runs one")
            << 8 << OptionalBytes(kConverterPeakBytes / 2) << OptionalInt() << 1;
        QTest::newRow("capped") << 8 << OptionalBytes(16 * kGiB) << OptionalInt(2) << 2;
        QTest::newRow("a cap above the cores") << 2 << OptionalBytes() << OptionalInt(6) << 2;
        QTest::newRow("one core") << 1 << OptionalBytes(16 * kGiB) << OptionalInt() << 1;
    }
    void convertersAtOnce() {
        QFETCH(int, cores);
        QFETCH(OptionalBytes, memory);
        QFETCH(OptionalInt, cap);
        QFETCH(int, count);
        QCOMPARE(ConvertersFor(cores, memory, cap), count);
    }

    void capFromTheEnvironment_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<OptionalInt>("cap");
        QTest::newRow("unset") << "" << OptionalInt();
        QTest::newRow("1") << "1" << OptionalInt(1);
        QTest::newRow("12") << " 12 " << OptionalInt(12);
        QTest::newRow("0") << "0" << OptionalInt();
        QTest::newRow("negative") << "-3" << OptionalInt();
        QTest::newRow("not a number") << "all" << OptionalInt();
    }
    void capFromTheEnvironment() {
        QFETCH(QString, text);
        QFETCH(OptionalInt, cap);
        QCOMPARE(ConverterCap(text), cap);
    }

    void eachFileHasItsOwnMessageFile() {
        QCOMPARE(MessageFileFor("/t/v-1/converter-message.txt", 12),
                 QString("/t/v-1/converter-message-12.txt"));
        QCOMPARE(MessageFileFor(QString(), 1), QString());
    }
};

QTEST_GUILESS_MAIN(TestFilesAhead)
#include "test_files_ahead.moc"
