// The run on its own: real JPEG XR files and the carried converter, the window replaced by a
// plain object that records what the run shows.
#include <QTest>
#include <functional>

#include "base/app_error.h"
#include "convert/conversion_run.h"
#include "convert/progress_display.h"
#include "convert/run_window.h"
#include "convert/tests/conversion_fixture.h"
#include "platform/scripted_prompts.h"

using namespace vantrel;
using vantrel::testing::ConversionFolders;

namespace {

class FakeRunWindow final : public RunWindow, public ProgressDisplay {
  public:
    int RowCount() const override { return static_cast<int>(rows.size()); }
    QString RowText(int row) const override {
        if (row < 0 || row >= rows.size()) {
            throw AppError(QStringLiteral("no row"));
        }
        rowReads << rows[row];
        return rows[row];
    }
    bool SaveToChosenFolder() const override { return !beside; }
    bool SaveBesideSource() const override { return beside; }
    QString ChosenFolder() const override { return folder; }
    int Quality() const override {
        ++qualityReads;
        qualitiesRead << quality;
        return quality;
    }
    ProgressDisplay& Progress() override { return *this; }
    QWidget* MessageOwner() override { return nullptr; }
    void SetBusy(bool busy) override { busyMarks << busy; }

    int value() const override { return value_; }
    void setValue(int value) override {
        value_ = value;
        values << value;
    }
    QString text() const override { return text_; }
    void SetText(const QString& text) override {
        const bool changed = text != text_;
        text_ = text;
        if (changed && text.startsWith("Processing: ")) {
            shown << text.mid(12);
            if (onShown) {
                onShown(text.mid(12));
            }
        }
    }

    QStringList rows;
    bool beside = false;
    QString folder;
    int quality = 85;
    mutable int qualityReads = 0;
    mutable QStringList rowReads;
    mutable QList<int> qualitiesRead;
    QStringList shown;  // the names the bar came to name, in order
    std::function<void(const QString&)> onShown;
    QList<bool> busyMarks;
    QList<int> values;

  private:
    int value_ = 0;
    QString text_ = QStringLiteral("Progress Bar");
};

// Sets VANTREL_JOBS for one test.
class ConvertersAtOnceSetting {
  public:
    explicit ConvertersAtOnceSetting(int count) {
        qputenv("VANTREL_JOBS", QByteArray::number(count));
    }
    ~ConvertersAtOnceSetting() { qunsetenv("VANTREL_JOBS"); }
    ConvertersAtOnceSetting(const ConvertersAtOnceSetting&) = delete;
    ConvertersAtOnceSetting& operator=(const ConvertersAtOnceSetting&) = delete;
};

}  // namespace

class TestConversionRun : public QObject {
    Q_OBJECT

  private slots:
    void convertsEveryRowAndTellsTheFailures() {
        ConversionFolders folders;
        FakeRunWindow window;
        window.folder = folders.out();
        window.quality = 70;
        const QString gray = folders.Source("imagecodecs-samples__gray_u1.jxr", "gray.jxr");
        const QString tulips = folders.Source("wpf-samples__tulipfarm.wdp", "tulips.wdp");
        window.rows = {gray, folders.src() + "/missing.jxr", tulips};
        ScriptedPrompts prompts;
        ConversionRun run;

        run.Run(window, prompts);

        QCOMPARE(ConversionFolders::Read(folders.out() + "/gray.jpg"), folders.Reference(gray, 70));
        QCOMPARE(ConversionFolders::Read(folders.out() + "/tulips.jpg"),
                 folders.Reference(tulips, 70));
        QCOMPARE(window.qualityReads, 3);  // read again for every file
        QCOMPARE(window.values, QList<int>({33, 67, 100, 0}));
        QCOMPARE(window.text(), QString("Progress Bar"));
        QVERIFY(window.busyMarks.size() >= 2);
        QCOMPARE(window.busyMarks.first(), true);
        QCOMPARE(window.busyMarks.last(), false);
        QVERIFY(!run.IsConverting());
        QCOMPARE(folders.TempEntries(), QStringList());
        QCOMPARE(prompts.Records().size(), 1);
        const QString done = prompts.Records()[0].text;
        QVERIFY2(done.startsWith("Done.\r\r1 of 3 files were not converted:\rmissing.jxr - "),
                 qPrintable(done));
    }

    // With converters running ahead, a file is converted as it reads when its converter starts,
    // and every row once: the quality changed and a row moved up mid-run apply to each file
    // started after that, and the run meets the rows in their new order.
    void eachRowIsConvertedOnceAsReadWhenItStarts() {
        ConvertersAtOnceSetting atOnce(2);
        ConversionFolders folders;
        FakeRunWindow window;
        window.folder = folders.out();
        window.rows = {folders.Source("wpf-samples__tulipfarm.wdp", "r1.wdp"),
                       folders.Source("imagecodecs-samples__gray_u1.jxr", "r2.jxr"),
                       folders.Source("imagecodecs__rgba32.jxr", "r3.jxr"),
                       folders.Source("kimageformats__read__orientation6.jxr", "r4.jxr"),
                       folders.Source("hdrimageviewer__Jxr_HdrRuler.jxr", "r5.jxr")};
        const QStringList before = window.rows;
        qsizetype startedBeforeChange = -1;
        window.onShown = [&](const QString& name) {
            if (name == "r2.jxr") {
                startedBeforeChange = window.qualitiesRead.size();
                window.quality = 30;
                window.rows.move(4, 2);  // the last row up to the third place
            }
        };
        ScriptedPrompts prompts;
        ConversionRun run;

        run.Run(window, prompts);

        const QStringList after{before[0], before[1], before[4], before[2], before[3]};
        QCOMPARE(window.rows, after);
        QStringList names;
        for (const QString& source : after) {
            names << QFileInfo(source).fileName();
        }
        QCOMPARE(window.shown, names);
        QCOMPARE(prompts.Records().size(), 1);
        QCOMPARE(prompts.Records()[0].text, QString("Done."));
        QCOMPARE(window.qualitiesRead.size(), 5);  // each file's options, read at its start
        QVERIFY(startedBeforeChange >= 2);
        int atTheOldQuality = 0;
        for (const QString& source : before) {
            const QByteArray output = ConversionFolders::Read(
                folders.out() + "/" + QFileInfo(source).completeBaseName() + ".jpg");
            if (output == folders.Reference(source, 85)) {
                ++atTheOldQuality;
            } else {
                QCOMPARE(output, folders.Reference(source, 30));
            }
        }
        QCOMPARE(atTheOldQuality, startedBeforeChange);
        QCOMPARE(folders.TempEntries(), QStringList());
    }

    // Two rows that map to one output: the earlier row writes it and the later one is told,
    // however many converters run at once.
    void theEarlierRowWinsAnOutput_data() {
        QTest::addColumn<int>("atOnce");
        QTest::newRow("one at a time") << 1;
        QTest::newRow("two at once") << 2;
        QTest::newRow("four at once") << 4;
    }
    void theEarlierRowWinsAnOutput() {
        QFETCH(int, atOnce);
        ConvertersAtOnceSetting setting(atOnce);
        ConversionFolders folders;
        FakeRunWindow window;
        window.folder = folders.out();
        const QString first = folders.Source("imagecodecs-samples__gray_u1.jxr", "a.jxr");
        const QString second = folders.Source("wpf-samples__tulipfarm.wdp", "a.wdp");
        const QString other = folders.Source("imagecodecs__rgba32.jxr", "b.jxr");
        window.rows = {first, second, other, first};
        ScriptedPrompts prompts;
        ConversionRun run;

        run.Run(window, prompts);

        QCOMPARE(ConversionFolders::Read(folders.out() + "/a.jpg"), folders.Reference(first, 85));
        QCOMPARE(ConversionFolders::Read(folders.out() + "/b.jpg"), folders.Reference(other, 85));
        // The summary leaves the output path out of the converter's sentence.
        const QString exists = folders.ConverterMessage(second, folders.out() + "/a.jpg")
                                   .replace(" " + folders.out() + "/a.jpg", "");
        QCOMPARE(prompts.Records().size(), 1);
        QCOMPARE(prompts.Records()[0].text,
                 QString("Done.\r\r2 of 4 files were not converted:\ra.wdp - %1\ra.jxr - %1")
                     .arg(exists));
        QCOMPARE(window.shown, QStringList({"a.jxr", "a.wdp", "b.jxr", "a.jxr"}));
        QCOMPARE(window.values, QList<int>({25, 50, 75, 100, 0}));
    }

    void emptyListOrMissingFolderIsToldAndNothingRuns_data() {
        QTest::addColumn<bool>("withRow");
        QTest::addColumn<QString>("message");
        QTest::newRow("no rows") << false << "No files added.";
        QTest::newRow("no folder")
            << true << "Folder does not exist. Please select another folder.";
    }
    void emptyListOrMissingFolderIsToldAndNothingRuns() {
        QFETCH(bool, withRow);
        QFETCH(QString, message);
        ConversionFolders folders;
        FakeRunWindow window;
        window.folder = folders.out() + "/not there";
        if (withRow) {
            window.rows = {folders.Source("imagecodecs-samples__gray_u1.jxr", "gray.jxr")};
        }
        ScriptedPrompts prompts;
        ConversionRun run;
        run.Run(window, prompts);
        QCOMPARE(prompts.Records().size(), 1);
        QCOMPARE(prompts.Records()[0].text, message);
        QVERIFY(window.busyMarks.isEmpty());
        QVERIFY(!run.IsConverting());
    }
};

QTEST_GUILESS_MAIN(TestConversionRun)
#include "test_conversion_run.moc"
