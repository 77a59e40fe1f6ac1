// Where the run's converter runs from when the temporary folder does not let it run.
#include <QTest>
#include <cerrno>
#include <system_error>

#include "base/app_error.h"
#include "convert/carried_converter.h"
#include "convert/conversion_run.h"
#include "convert/progress_display.h"
#include "convert/run_window.h"
#include "convert/runnable_converter.h"
#include "convert/tests/conversion_fixture.h"
#include "platform/scripted_prompts.h"

using namespace vantrel;
using vantrel::testing::ConversionFolders;

namespace {

const QByteArray kNotAProgram = "this is no program\n";

class OneRowWindow final : public RunWindow, public ProgressDisplay {
  public:
    int RowCount() const override { return static_cast<int>(rows.size()); }
    QString RowText(int row) const override { return rows.value(row); }
    bool SaveToChosenFolder() const override { return true; }
    bool SaveBesideSource() const override { return false; }
    QString ChosenFolder() const override { return folder; }
    int Quality() const override { return 85; }
    void MarkRows(const QList<FailedFile>& /*notConverted*/,
                  const QList<FailedFile>& /*skipped*/) override {}
    void OfferStop(bool /*offered*/) override {}
    ProgressDisplay& Progress() override { return *this; }
    QWidget* MessageOwner() override { return nullptr; }
    void SetBusy(bool) override {}
    int value() const override { return value_; }
    void setValue(int value) override {
        value_ = value;
        values << value;
    }
    QString text() const override { return {}; }
    void SetText(const QString&) override {}

    QStringList rows;
    QString folder;
    QList<int> values;

  private:
    int value_ = 0;
};

}  // namespace

class TestRunnableConverter : public QObject {
    Q_OBJECT

  private slots:
    void theCopyInTheTemporaryFolderComesFirst() {
        ConversionFolders folders;
        ConverterCopy copy;
        copy.Provide(LoadCarriedConverter());
        RunnableConverter converter;
        converter.Find(copy, LoadCarriedConverter(), QString());
        QCOMPARE(converter.Program(), copy.Path());
        QCOMPARE(converter.ErrorFilePath(), copy.ErrorFilePath());
        QVERIFY(converter.Refusal().isEmpty());
        QVERIFY(!QFileInfo::exists(folders.cache()));
        copy.Remove();
    }

    void aCopyThatCannotRunGivesWayToOneInTheCacheFolder() {
#ifdef _WIN32
        QSKIP(
            "the cache folder is the shell's on Windows: it cannot be moved to a temporary place");
#endif
        ConversionFolders folders;
        ConverterCopy copy;
        copy.Provide(kNotAProgram);
        RunnableConverter converter;
        converter.Find(copy, LoadCarriedConverter(), QString());
        QVERIFY2(converter.Program().startsWith(folders.cache() + "/vantrel-"),
                 qPrintable(converter.Program()));
        QVERIFY(converter.Refusal().isEmpty());
        converter.Remove();
        copy.Remove();
        QCOMPARE(QDir(folders.cache()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
    }

    void theConverterBesideTheProgramIsTheLastResort() {
        ConversionFolders folders;
        ConverterCopy copy;
        copy.Provide(kNotAProgram);
        RunnableConverter converter;
#ifdef _WIN32
        // The cache folder is the shell's there and no test writes in it: with nothing carried,
        // no copy is tried there.
        converter.Find(copy, QByteArray(), testing::BinFolder());
        QCOMPARE(converter.Program(), testing::ConverterProgram());
#else
        converter.Find(copy, kNotAProgram, QStringLiteral(VANTREL_BIN_DIR));
        QCOMPARE(converter.Program(), QStringLiteral(VANTREL_BIN_DIR "/vantrel-convert"));
#endif
        converter.Remove();
        copy.Remove();
    }

    void whenNoneRunsOneMessageNamesEachFolderAndWhy() {
        ConversionFolders folders;
        ConverterCopy copy;
        copy.Provide(kNotAProgram);
        RunnableConverter converter;
#ifdef _WIN32
        // The cache folder is the shell's there and no test writes in it: with nothing carried,
        // no copy is tried there.
        converter.Find(copy, QByteArray(), folders.src());
        const QStringList triedBeforeTheProgramFolder{folders.temp()};
#else
        converter.Find(copy, kNotAProgram, folders.src());
        const QStringList triedBeforeTheProgramFolder{folders.temp(), folders.cache()};
#endif
        QVERIFY(converter.Program().isEmpty());
        const QStringList lines = converter.Refusal().split('\r');
        QCOMPARE(lines.size(), 3 + triedBeforeTheProgramFolder.size());
        QCOMPARE(lines[0], "The converter cannot be started, so no file was converted.");
        QCOMPARE(lines[1], QString());
        for (int i = 0; i < triedBeforeTheProgramFolder.size(); ++i) {
            QVERIFY2(lines[2 + i].startsWith(triedBeforeTheProgramFolder[i] + ": "),
                     qPrintable(lines[2 + i]));
        }
        QCOMPARE(lines.last(), folders.src() + ": No such file or directory");
        converter.Remove();
        copy.Remove();
    }

    // When the cache folder cannot be made, the message says why that folder failed, not that
    // the copy then found no folder.
    void aCacheFolderThatCannotBeMadeTellsItsOwnReason_data() {
        QTest::addColumn<QString>("in");  // what stands in the cache folder's place
        QTest::addColumn<int>("error");
        QTest::newRow("a file above it") << "file above" << ENOTDIR;
        QTest::newRow("a file") << "file" << ENOTDIR;
        // The folder it leads to is missing: the copy alone would say so.
        QTest::newRow("a link to nowhere") << "link" << EEXIST;
    }
    void aCacheFolderThatCannotBeMadeTellsItsOwnReason() {
#ifdef _WIN32
        QSKIP(
            "the cache folder is the shell's on Windows: it cannot be moved to a temporary place");
#endif
        QFETCH(QString, in);
        QFETCH(int, error);
        ConversionFolders folders;
        QString home = folders.root.filePath("cache");
        QDir().mkpath(home);
        if (in == "file above") {
            home = folders.root.filePath("file");
            QFile(home).open(QIODevice::WriteOnly);
            qputenv("XDG_CACHE_HOME", home.toLocal8Bit());
        } else if (in == "file") {
            QFile(home + "/vantrel").open(QIODevice::WriteOnly);
        } else {
            QVERIFY(QFile::link(folders.root.filePath("gone/vantrel"), home + "/vantrel"));
        }
        ConverterCopy copy;
        copy.Provide(kNotAProgram);
        RunnableConverter converter;
        converter.Find(copy, LoadCarriedConverter(), folders.src());
        const QStringList lines = converter.Refusal().split('\r');
        QCOMPARE(
            lines.value(3),
            home + "/vantrel: " + QString::fromStdString(std::generic_category().message(error)));
        copy.Remove();
    }

    // The run itself: nothing to run is told once, and no file is started.
    void aRunWithNoConverterSaysSoOnceAndConvertsNothing() {
#ifdef _WIN32
        QSKIP("the cache folder is the shell's on Windows: it cannot be blocked for a test");
#endif
        ConversionFolders folders;
        qputenv("XDG_CACHE_HOME", QByteArray("/dev/null/cache"));  // no folder can be made there
        const QString blocked = folders.root.filePath("blocked");
        QFile(blocked).open(QIODevice::WriteOnly);
        qputenv("TEMP", (blocked + "/temp").toLocal8Bit());
        OneRowWindow window;
        window.folder = folders.out();
        window.rows = {folders.Source("imagecodecs-samples__gray_u1.jxr", "gray.jxr")};
        ScriptedPrompts prompts;
        ConversionRun run;
        run.Run(window, prompts);
        const auto messages = prompts.Records();
        QCOMPARE(messages.size(), 2);  // the failed write, then the one plain message
        QCOMPARE(messages[1].icon, MessageIcon::None);
        QVERIFY2(messages[1].text.startsWith(
                     "The converter cannot be started, so no file was converted.\r\r" + blocked +
                     "/temp: "),
                 qPrintable(messages[1].text));
        QCOMPARE(window.values, QList<int>({0}));  // no file was started
        QVERIFY(QDir(folders.out()).isEmpty());
        QVERIFY(!run.IsConverting());
    }
};

QTEST_GUILESS_MAIN(TestRunnableConverter)
#include "test_runnable_converter.moc"
