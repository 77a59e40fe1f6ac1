// Which files a run starts ahead of the one it waits for, and how many converters run at once,
// with the converters replaced by a set of rows that still run.
#include <QSet>
#include <QTest>

#include "convert/converters_at_once.h"
#include "convert/files_ahead.h"

using namespace vantrel;

using OptionalInt = std::optional<int>;
using OptionalBytes = std::optional<qint64>;
Q_DECLARE_METATYPE(OptionalInt)
Q_DECLARE_METATYPE(OptionalBytes)

namespace {

// The run as FilesAhead sees it: rows with their output, converters that run until told.
struct FakeRun {
    explicit FakeRun(QStringList rowOutputs) : outputs(std::move(rowOutputs)) {}

    AheadHooks Hooks() {
        return {[this](int row) {
                    reads.append(row);
                    return File(row);
                },
                [this](RunFile& file) {
                    starts.append(file.row);
                    running.insert(file.row);
                },
                [this](RunFile& file) { return running.contains(file.row); }};
    }

    RunFile File(int row) const {
        RunFile file(row);
        file.sourcePath = QString("/src/%1.jxr").arg(row);
        file.outputPath = outputs[row - 1];
        return file;
    }

    // What the run does when it reaches a row it did not read ahead.
    void Reach(FilesAhead& ahead, int row) {
        if (ahead.Find(row) == nullptr) {
            ahead.Adopt(File(row));
        }
        ahead.StartFront();
        ahead.TopUp();
    }

    QStringList outputs;
    QList<int> reads;
    QList<int> starts;
    QSet<int> running;
};

}  // namespace

class TestFilesAhead : public QObject {
    Q_OBJECT

  private slots:
    void oneAtATimeNeverReadsAhead() {
        FakeRun run({"/o/1.jpg", "/o/2.jpg", "/o/3.jpg"});
        FilesAhead ahead(1, 3, run.Hooks());
        run.Reach(ahead, 1);
        run.running.clear();  // the first converter ended, or never started
        ahead.TopUp();
        QCOMPARE(run.reads, QList<int>());
        QCOMPARE(run.starts, QList<int>{1});
        QVERIFY(!ahead.StartsAhead());
    }

    void startsLaterRowsInOrderUpToTheLimit() {
        FakeRun run({"/o/1.jpg", "/o/2.jpg", "/o/3.jpg", "/o/4.jpg", "/o/5.jpg"});
        FilesAhead ahead(2, 5, run.Hooks());
        run.Reach(ahead, 1);
        QCOMPARE(run.starts, QList<int>({1, 2}));
        ahead.TopUp();
        QCOMPARE(run.starts, QList<int>({1, 2}));

        run.running.remove(2);  // a later file may end first
        ahead.TopUp();
        QCOMPARE(run.starts, QList<int>({1, 2, 3}));

        run.running.remove(1);
        ahead.DropFront();
        QVERIFY(ahead.Find(2) != nullptr);
        run.Reach(ahead, 2);
        QCOMPARE(run.starts, QList<int>({1, 2, 3, 4}));

        run.running.clear();
        ahead.TopUp();
        QCOMPARE(run.starts, QList<int>({1, 2, 3, 4, 5}));
        QCOMPARE(run.reads, QList<int>({2, 3, 4, 5}));  // each row read once, never past the last
    }

    // A later row that would write (or read) what an earlier running converter writes waits
    // for it, and the rows after it wait in line.
    void aFileInTheWayOfARunningOneWaits_data() {
        QTest::addColumn<QStringList>("outputs");
        QTest::newRow("same output") << QStringList{"/o/a.jpg", "/o/a.jpg", "/o/c.jpg"};
        QTest::newRow("source is the output") << QStringList{"/src/2.jxr", "/o/b.jpg", "/o/c.jpg"};
    }
    void aFileInTheWayOfARunningOneWaits() {
        QFETCH(QStringList, outputs);
        FakeRun run(outputs);
        FilesAhead ahead(3, 3, run.Hooks());
        run.Reach(ahead, 1);
        QCOMPARE(run.reads, QList<int>{2});
        QCOMPARE(run.starts, QList<int>{1});

        run.running.remove(1);
        ahead.TopUp();
        QCOMPARE(run.starts, QList<int>({1, 2, 3}));
    }

    void aHeldFrontStartsWhenTheRunReachesIt() {
        FakeRun run({"/o/a.jpg", "/o/a.jpg"});
        FilesAhead ahead(2, 2, run.Hooks());
        run.Reach(ahead, 1);
        QCOMPARE(run.starts, QList<int>{1});
        run.running.remove(1);
        ahead.DropFront();
        run.Reach(ahead, 2);
        QCOMPARE(run.starts, QList<int>({1, 2}));
        QCOMPARE(run.reads, QList<int>{2});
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
