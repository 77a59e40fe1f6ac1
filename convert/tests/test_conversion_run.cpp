// The run on its own: real JPEG XR files and the carried converter, the window replaced by a
// plain object that records what the run shows.
#include <QTest>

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
        return rows[row];
    }
    bool SaveToChosenFolder() const override { return !beside; }
    bool SaveBesideSource() const override { return beside; }
    QString ChosenFolder() const override { return folder; }
    int Quality() const override {
        ++qualityReads;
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
    void SetText(const QString& text) override { text_ = text; }

    QStringList rows;
    bool beside = false;
    QString folder;
    int quality = 85;
    mutable int qualityReads = 0;
    QList<bool> busyMarks;
    QList<int> values;

  private:
    int value_ = 0;
    QString text_ = QStringLiteral("Progress Bar");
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
