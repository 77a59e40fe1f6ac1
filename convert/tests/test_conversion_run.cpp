// The run on its own: real JPEG XR files and the carried converter, the window replaced by a
// plain object that records what the run shows.
#include <QTest>
#include <functional>

#include "base/app_error.h"
#include "base/path_style.h"
#include "convert/conversion_run.h"
#include "convert/progress_display.h"
#include "convert/result_summary.h"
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
    void MarkRows(const QList<FailedFile>& notConverted,
                  const QList<FailedFile>& skipped) override {
        marked = {notConverted, skipped};
    }
    void OfferStop(bool offered) override { stopOffers << offered; }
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
    QList<bool> stopOffers;
    QPair<QList<FailedFile>, QList<FailedFile>> marked;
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
        window.rows = {gray, folders.src() + kSeparator + "missing.jxr", tulips};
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
        QCOMPARE(window.stopOffers, QList<bool>({true, false}));
        QCOMPARE(folders.TempEntries(), QStringList());
        QCOMPARE(prompts.Records().size(), 1);
        const QString done = prompts.Records()[0].text;
        QVERIFY2(done.startsWith("Done.\r\r2 converted, 0 skipped, 1 not converted.\r\rNot "
                                 "converted:\rmissing.jxr - "),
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
        QCOMPARE(prompts.Records()[0].text,
                 QString("Done.\r\r5 converted, 0 skipped, 0 not converted."));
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

    // Rows that map to one output: the earlier row writes it and each later one takes the next
    // free numbered name, but only once the earlier did write it; a source listed twice is
    // converted once. However many converters run at once, the names come out the same.
    void noFileIsLostToANameClash_data() {
        QTest::addColumn<int>("atOnce");
        QTest::newRow("one at a time") << 1;
        QTest::newRow("two at once") << 2;
        QTest::newRow("four at once") << 4;
    }
    void noFileIsLostToANameClash() {
        QFETCH(int, atOnce);
        ConvertersAtOnceSetting setting(atOnce);
        ConversionFolders folders;
        QDir(folders.src()).mkpath("sub");
        FakeRunWindow window;
        window.folder = folders.out();
        const QString a = folders.Source("imagecodecs-samples__gray_u1.jxr", "a.jxr");
        const QString aWdp = folders.Source("wpf-samples__tulipfarm.wdp", "a.wdp");
        const QString cMissing = folders.src() + kSeparator + "c.jxr";
        const QString cWdp = folders.Source("imagecodecs__rgba32.jxr", "c.wdp");
        const QString b = folders.Source("kimageformats__read__orientation6.jxr", "b.jxr");
        const QString subA = folders.Source("imagecodecs__rgba32.jxr", "sub/a.jxr");
        window.rows = {a, aWdp, cMissing, cWdp, b, a, subA};
        ScriptedPrompts prompts;
        ConversionRun run;

        run.Run(window, prompts);

        const QMap<QString, QString> written{
            {"a.jpg", a}, {"a (2).jpg", aWdp}, {"c.jpg", cWdp}, {"b.jpg", b}, {"a (3).jpg", subA}};
        QCOMPARE(QDir(folders.out()).entryList(QDir::Files), QStringList(written.keys()));
        for (auto it = written.begin(); it != written.end(); ++it) {
            QCOMPARE(ConversionFolders::Read(folders.out() + "/" + it.key()),
                     folders.Reference(it.value(), 85));
        }
        QCOMPARE(prompts.Records().size(), 1);
        const auto done = prompts.Records()[0];
        QVERIFY2(done.text.startsWith("Done.\r\r5 converted, 1 skipped, 1 not converted.\r\rNot "
                                      "converted:\rc.jxr - "),
                 qPrintable(done.text));
        QVERIFY2(done.details.endsWith(QString("Skipped:\n%1 - %2\nWritten under a numbered "
                                               "name:\n%3 - written as a (2).jpg\n%4 - written "
                                               "as a (3).jpg\n")
                                           .arg(a, kReasonDuplicate, aWdp, subA)),
                 qPrintable(done.details));
        QCOMPARE(window.shown, QStringList({"a.jxr", "a.wdp", "c.jxr", "c.wdp", "b.jxr", "a.jxr"}));
        QCOMPARE(folders.TempEntries(), QStringList());
    }

    // A stop starts no further file; the file the run waits for finishes and counts.
    void aStopStartsNoFurtherFile() {
        ConvertersAtOnceSetting setting(1);
        ConversionFolders folders;
        FakeRunWindow window;
        window.folder = folders.out();
        for (int i = 1; i <= 4; ++i) {
            window.rows << folders.Source("imagecodecs-samples__gray_u1.jxr",
                                          QString("r%1.jxr").arg(i));
        }
        ScriptedPrompts prompts;
        ConversionRun run;
        window.onShown = [&](const QString& name) {
            if (name == "r2.jxr") {
                run.Stop();
            }
        };

        run.Run(window, prompts);

        QCOMPARE(QDir(folders.out()).entryList(QDir::Files), QStringList{"r1.jpg"});
        QCOMPARE(prompts.Records().size(), 1);
        QCOMPARE(prompts.Records()[0].text,
                 QString("Done.\r\r1 converted, 0 skipped, 0 not converted.\rThe run was "
                         "stopped; 3 files were not started."));
        QVERIFY(!run.IsConverting());
        QCOMPARE(folders.TempEntries(), QStringList());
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
        window.folder = folders.out() + kSeparator + "not there";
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
