// "Start Converting" end to end: the real window on real JPEG XR files with the carried
// converter, compared with what the converter program itself writes.
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSlider>
#include <QTreeWidget>
#include <QUrl>

#include "app/progress_bar.h"
#include "app/tests/form1_controls.h"
#include "app/tests/form1_harness.h"
#include "app/tests/run_observer.h"
#include "base/path_style.h"
#include "common/app_title.h"
#include "convert/carried_converter.h"
#include "convert/result_summary.h"
#include "convert/tests/conversion_fixture.h"
#include "filelist/file_list.h"
#include "filelist/row_marks.h"
#include "filelist/tests/list_rows.h"

using namespace vantrel;
using vantrel::testing::BarState;
using vantrel::testing::Controls;
using vantrel::testing::ConversionFolders;
using vantrel::testing::Form1Harness;
using vantrel::testing::ListRows;
using vantrel::testing::RunObserver;
using Kind = ScriptedPrompts::Kind;

namespace {

void AddRow(Form1& form, const QString& path) {
    AddListRow(Controls(form).ListView1, path);
}

void ChooseOutput(Form1& form, bool besideSource, const QString& folder, int quality) {
    (besideSource ? Controls(form).Option2 : Controls(form).Option1)->setChecked(true);
    Controls(form).Text1->setText(folder);
    Controls(form).Slider1->setValue(quality);
}

QStringList MessageTexts(const ScriptedPrompts& prompts) {
    QStringList texts;
    for (const auto& r : prompts.Records()) {
        texts.append(r.text);
    }
    return texts;
}

// The result's first lines: "Done." and the counts.
QString DoneCounts(int converted, int skipped, int failed) {
    return QString("Done.\r\r%1 converted, %2 skipped, %3 not converted.")
        .arg(converted)
        .arg(skipped)
        .arg(failed);
}

// The window is idle again: pointer, bar and flag reset, the private folder gone.
void VerifyIdleAfterRun(const Form1& form, const ConversionFolders& folders) {
    QCOMPARE(form.MousePointer(), pointer::kDefault);
    QCOMPARE(Controls(form).ProgressBar1->value(), 0);
    QCOMPARE(Controls(form).ProgressBar1->text(), QString("Progress Bar"));
    QVERIFY(!form.IsConverting());
    QCOMPARE(folders.TempEntries(), QStringList());
}

#ifndef _WIN32
bool OwnerOnly(QFileDevice::Permissions p) {
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    return (p & others) == 0 && (p & owner) == owner;
}
#endif

}  // namespace

class TestConversionRun : public QObject {
    Q_OBJECT

  private slots:
    void carriesTheBuiltConverter() {
        const QByteArray carried = LoadCarriedConverter();
        QVERIFY(!carried.isEmpty());
        QCOMPARE(carried, ConversionFolders::Read(testing::ConverterProgram()));
    }

    void convertsEveryRowLikeTheConverter_data() {
        QTest::addColumn<bool>("besideSource");
        QTest::addColumn<QString>("folderSuffix");  // appended to the output folder
        QTest::addColumn<int>("quality");
        QTest::newRow("into a folder, 85") << false << "" << 85;
        QTest::newRow("folder with a trailing separator, 40") << false << "/" << 40;
        QTest::newRow("beside the sources, 100") << true << "" << 100;
    }
    void convertsEveryRowLikeTheConverter() {
        QFETCH(bool, besideSource);
        QFETCH(QString, folderSuffix);
        QFETCH(int, quality);
        ConversionFolders folders;
#ifdef _WIN32
        const QString quoted = "say 'hi'";  // a double quote names no file there
#else
        const QString quoted = "say \"hi\"";
#endif
        const QStringList sources{
            folders.Source("wpf-samples__tulipfarm.wdp", "tulip farm.wdp"),
            folders.Source("imagecodecs-samples__gray_u1.jxr", "gray.jxr"),
            folders.Source("imagecodecs__rgba32.jxr", quoted + ".jxr"),
            folders.Source("kimageformats__read__orientation6.jxr", "a.b.jxr"),
        };
        Form1Harness h;
        Form1& form = h.Load();
        ChooseOutput(form, besideSource, folders.out() + folderSuffix, quality);
        for (const QString& s : sources) {
            AddRow(form, s);
        }
        h.prompts.Clear();
        RunObserver observer(form, folders.temp());
        QStringList privateFolder;
        observer.WhenFileStarts("tulip farm.wdp", [&] {
            const QStringList entries = folders.TempEntries();
            QCOMPARE(entries.size(), 1);
#ifndef _WIN32  // modes mean nothing there
            const QString dir = folders.temp() + "/" + entries.first();
            QVERIFY(OwnerOnly(QFile::permissions(dir)));
            QVERIFY(OwnerOnly(QFile::permissions(dir + "/vantrel-convert")));
#endif
            QVERIFY(form.IsBusy());
            QVERIFY(form.IsConverting());
            privateFolder = entries;
        });

        Controls(form).PushButton2->click();

        QCOMPARE(privateFolder.size(), 1);
        const QString outFolder = besideSource ? folders.src() : folders.out();
        const QStringList names{"tulip farm", "gray", quoted, "a.b"};
        for (int i = 0; i < sources.size(); ++i) {
            const QByteArray written = ConversionFolders::Read(outFolder + "/" + names[i] + ".jpg");
            QVERIFY2(!written.isEmpty(), qPrintable(names[i]));
            QCOMPARE(written, folders.Reference(sources[i], quality));
        }
        const QList<BarState> expected{{25, "Processing: tulip farm.wdp"},
                                       {50, "Processing: gray.jxr"},
                                       {75, "Processing: " + quoted + ".jxr"},
                                       {100, "Processing: a.b.jxr"}};
        QCOMPARE(observer.states, expected);
        QCOMPARE(h.prompts.Records().size(), 1);
        const auto done = h.prompts.Records().first();
        QCOMPARE(done.text, DoneCounts(4, 0, 0));
        QCOMPARE(done.title, ApplicationTitle());
        QCOMPARE(done.icon, MessageIcon::None);
        QCOMPARE(done.buttons, MessageButtons::Ok);
        VerifyIdleAfterRun(form, folders);
    }

    // The program's own sample pictures, loaded with "Load Sample/Example Files".
    void convertsTheSampleFiles() {
        ConversionFolders folders;
        Form1Harness h;
        const QString samples = h.programFolder() + "/Samples";
        QDir().mkpath(samples);
        const QStringList names =
            QDir(VANTREL_BIN_DIR "/Samples").entryList({"*.jxr"}, QDir::Files, QDir::Name);
        QVERIFY(!names.isEmpty());
        for (const QString& name : names) {
            QVERIFY(QFile::copy(VANTREL_BIN_DIR "/Samples/" + name, samples + "/" + name));
        }
        Form1& form = h.Load();
        ChooseOutput(form, false, folders.out(), 70);
        h.prompts.AnswerMessage(MessageAnswer::No);
        Controls(form).PushButton7->click();
        QCOMPARE(Controls(form).ListView1->topLevelItemCount(), names.size());
        h.prompts.Clear();
        Controls(form).PushButton2->click();
        QCOMPARE(MessageTexts(h.prompts),
                 QStringList{DoneCounts(static_cast<int>(names.size()), 0, 0)});
        for (const QString& name : names) {
            const QString base = QFileInfo(name).completeBaseName();
            QCOMPARE(ConversionFolders::Read(folders.out() + "/" + base + ".jpg"),
                     folders.Reference(samples + "/" + name, 70));
        }
        VerifyIdleAfterRun(form, folders);
    }

    void refusesAnEmptyListOrAMissingFolder_data() {
        QTest::addColumn<bool>("withRow");
        QTest::addColumn<bool>("besideSource");
        QTest::addColumn<QString>("folder");  // "OUT" stands for the existing output folder
        QTest::addColumn<QString>("message");
        const QString missing = "Folder does not exist. Please select another folder.";
        QTest::newRow("empty list") << false << false << "OUT"
                                    << "No files added.";
        QTest::newRow("empty list, no folder either") << false << false << "/nonexistent"
                                                      << "No files added.";
        QTest::newRow("missing folder") << true << false << "/nonexistent/out" << missing;
        QTest::newRow("folder names a file") << true << false << "FILE" << missing;
        QTest::newRow("empty folder text") << true << false << "" << missing;
        QTest::newRow("beside the source, empty folder text")
            << true << true << "" << DoneCounts(1, 0, 0);
    }
    void refusesAnEmptyListOrAMissingFolder() {
        QFETCH(bool, withRow);
        QFETCH(bool, besideSource);
        QFETCH(QString, folder);
        QFETCH(QString, message);
        ConversionFolders folders;
        const QString source = folders.Source("imagecodecs-samples__gray_u1.jxr", "g.jxr");
        folder.replace("OUT", folders.out()).replace("FILE", source);
        Form1Harness h;
        Form1& form = h.Load();
        ChooseOutput(form, besideSource, folder, 85);
        if (withRow) {
            AddRow(form, source);
        }
        h.prompts.Clear();
        Controls(form).PushButton2->click();
        QCOMPARE(MessageTexts(h.prompts), QStringList{message});
        QCOMPARE(h.prompts.Records().first().title, ApplicationTitle());
        QCOMPARE(QFile::exists(folders.src() + "/g.jpg"), message.startsWith("Done."));
        VerifyIdleAfterRun(form, folders);
    }

    // While a run yields: the list cannot be cleared, rows added
    // are not converted (but count for the bar), and options changed apply to later files.
    // One converter at a time, so the second file is surely not started yet.
    void windowStaysLiveButGuardedDuringARun() {
        qputenv("VANTREL_JOBS", "1");
        const auto unset = qScopeGuard([] { qunsetenv("VANTREL_JOBS"); });
        ConversionFolders folders;
        const QString first = folders.Source("imagecodecs-samples__gray_u1.jxr", "first.jxr");
        const QString second = folders.Source("imagecodecs__rgba32.jxr", "second.jxr");
        const QString added = folders.Source("imagecodecs-samples__gray_u1.jxr", "added.jxr");
        Form1Harness h;
        Form1& form = h.Load();
        ChooseOutput(form, false, folders.out(), 85);
        AddRow(form, first);
        AddRow(form, second);
        h.prompts.Clear();
        RunObserver observer(form, folders.temp());
        observer.WhileConverting("first.jxr", [&] {
            QVERIFY(h.prompts.Records().isEmpty());
            QVERIFY(form.IsBusy());
            form.PushButton6_Click();
            Controls(form).ListView1->setCurrentItem(Controls(form).ListView1->topLevelItem(0));
            form.ListView1_KeyDown(Qt::Key_Delete, Qt::NoModifier);
            QCOMPARE(Controls(form).ListView1->topLevelItemCount(), 2);
            AddRow(form, added);
            Controls(form).Slider1->setValue(30);
            Controls(form).Option2->setChecked(true);
        });

        Controls(form).PushButton2->click();

        QCOMPARE(MessageTexts(h.prompts), QStringList{DoneCounts(2, 0, 0)});
        QCOMPARE(ConversionFolders::Read(folders.out() + "/first.jpg"),
                 folders.Reference(first, 85));
        QVERIFY(!QFile::exists(folders.src() + "/first.jpg"));
        QCOMPARE(ConversionFolders::Read(folders.src() + "/second.jpg"),
                 folders.Reference(second, 30));
        QVERIFY(!QFile::exists(folders.src() + "/added.jpg"));
        QVERIFY(!QFile::exists(folders.out() + "/added.jpg"));
        const QList<BarState> expected{{50, "Processing: first.jxr"},
                                       {67, "Processing: second.jxr"}};
        QCOMPARE(observer.states, expected);
        QCOMPARE(Controls(form).ListView1->topLevelItemCount(), 3);
        VerifyIdleAfterRun(form, folders);
    }

    // Two converters at once: while the first row converts and the second is started ahead,
    // the last row is dragged up to the second place. Every row is converted once, in the
    // order the list shows when the run reaches it, and the summary has nothing to tell.
    void aRowDraggedDuringARunWithTwoConvertersIsConvertedOnce() {
        qputenv("VANTREL_JOBS", "2");
        const auto unset = qScopeGuard([] { qunsetenv("VANTREL_JOBS"); });
        ConversionFolders folders;
        const QStringList sources{
            folders.Source("wpf-samples__tulipfarm.wdp", "big1.wdp"),
            folders.Source("kimageformats__read__orientation6.jxr", "big2.jxr"),
            folders.Source("imagecodecs__rgba32.jxr", "big3.jxr"),
            folders.Source("hdrimageviewer__Jxr_HdrRuler.jxr", "big4.jxr"),
            folders.Source("imagecodecs-samples__gray_u1.jxr", "big5.jxr")};
        Form1Harness h;
        QFile::copy(QStringLiteral(VANTREL_BIN_DIR "/drag.ico"), h.programFolder() + "/drag.ico");
        Form1& form = h.Load();
        ChooseOutput(form, false, folders.out(), 85);
        for (const QString& s : sources) {
            AddRow(form, s);
        }
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTreeWidget* list = Controls(form).ListView1;
        const auto centre = [list](int row) {
            return list->visualItemRect(list->topLevelItem(row)).center();
        };
        h.prompts.Clear();
        RunObserver observer(form, folders.temp());
        QStringList whileConverting;
        observer.WhileConverting("big1.wdp", [&] {
            QWidget* vp = list->viewport();
            QTest::mousePress(vp, Qt::LeftButton, {}, centre(4));
            for (int row = 3; row >= 1; --row) {
                QTest::mouseMove(vp, centre(row));
            }
            QTest::mouseRelease(vp, Qt::LeftButton, {}, centre(1));
            whileConverting = ListRows(list);
        });

        Controls(form).PushButton2->click();

        const QStringList moved{sources[0], sources[4], sources[1], sources[2], sources[3]};
        QCOMPARE(whileConverting, moved);
        QCOMPARE(MessageTexts(h.prompts), QStringList{DoneCounts(5, 0, 0)});
        for (const QString& source : sources) {
            const QString base = QFileInfo(source).completeBaseName();
            QCOMPARE(ConversionFolders::Read(folders.out() + "/" + base + ".jpg"),
                     folders.Reference(source, 85));
        }
        const QList<BarState> expected{{20, "Processing: big1.wdp"},
                                       {40, "Processing: big5.jxr"},
                                       {60, "Processing: big2.jxr"},
                                       {80, "Processing: big3.jxr"},
                                       {100, "Processing: big4.jxr"}};
        QCOMPARE(observer.states, expected);
        VerifyIdleAfterRun(form, folders);
    }

    // "Stop Converting" with two converters at once: the file converting and the one started
    // ahead finish whole and count; no further file starts; the result says the run was
    // stopped.
    void stopFinishesTheStartedFilesAndStartsNoMore() {
        qputenv("VANTREL_JOBS", "2");
        const auto unset = qScopeGuard([] { qunsetenv("VANTREL_JOBS"); });
        ConversionFolders folders;
        const QStringList sources{folders.Source("wpf-samples__tulipfarm.wdp", "s1.wdp"),
                                  folders.Source("kimageformats__read__orientation6.jxr", "s2.jxr"),
                                  folders.Source("imagecodecs__rgba32.jxr", "s3.jxr"),
                                  folders.Source("imagecodecs-samples__gray_u1.jxr", "s4.jxr")};
        Form1Harness h;
        Form1& form = h.Load();
        ChooseOutput(form, false, folders.out(), 85);
        for (const QString& s : sources) {
            AddRow(form, s);
        }
        QPushButton* button = Controls(form).PushButton2;
        h.prompts.Clear();
        RunObserver observer(form, folders.temp());
        QStringList captions;
        observer.WhileConverting("s1.wdp", [&] {
            captions << button->text();
            button->click();
            captions << button->text();
            QVERIFY(!button->isEnabled());
        });

        button->click();

        QCOMPARE(captions, QStringList({"Stop Converting", "Stopping\u2026"}));
        QCOMPARE(
            MessageTexts(h.prompts),
            QStringList{DoneCounts(2, 0, 0) + "\rThe run was stopped; 2 files were not started."});
        QCOMPARE(QDir(folders.out()).entryList(QDir::Files), QStringList({"s1.jpg", "s2.jpg"}));
        QCOMPARE(ConversionFolders::Read(folders.out() + "/s2.jpg"),
                 folders.Reference(sources[1], 85));
        QCOMPARE(button->text(), QString("Start Converting"));
        QVERIFY(button->isEnabled());
        VerifyIdleAfterRun(form, folders);
    }

    // A row held back because the row before it writes the same output reads the options
    // when its converter starts: here another folder and quality, chosen while it waited, so
    // it is converted there instead of failing on the output the first one wrote.
    void aHeldRowStartsWithTheOptionsOfItsStart() {
        qputenv("VANTREL_JOBS", "2");
        const auto unset = qScopeGuard([] { qunsetenv("VANTREL_JOBS"); });
        ConversionFolders folders;
        const QString first = folders.Source("wpf-samples__tulipfarm.wdp", "a.wdp");
        const QString held = folders.Source("imagecodecs__rgba32.jxr", "a.jxr");
        const QString other = folders.root.filePath("other");
        QVERIFY(QDir().mkpath(other));
        Form1Harness h;
        Form1& form = h.Load();
        ChooseOutput(form, false, folders.out(), 85);
        AddRow(form, first);
        AddRow(form, held);
        h.prompts.Clear();
        RunObserver observer(form, folders.temp());
        observer.WhileConverting("a.wdp", [&] {
            Controls(form).Text1->setText(other);
            Controls(form).Slider1->setValue(30);
        });

        Controls(form).PushButton2->click();

        QCOMPARE(MessageTexts(h.prompts), QStringList{DoneCounts(2, 0, 0)});
        QCOMPARE(ConversionFolders::Read(folders.out() + "/a.jpg"), folders.Reference(first, 85));
        QCOMPARE(ConversionFolders::Read(other + "/a.jpg"), folders.Reference(held, 30));
        VerifyIdleAfterRun(form, folders);
    }

    // Files the converter could not convert are named, in list order, with its reason; the
    // others are converted, and an output that existed before is skipped (the default answer)
    // and stays as it was.
    void tellsWhichFilesWereNotConverted() {
        ConversionFolders folders;
        const QString good = folders.Source("imagecodecs__rgba32.jxr", "good.jxr");
        const QString missing = folders.src() + kSeparator + "missing.jxr";
        const QString damaged = folders.Source("mimetype__jxr@2024-06-24-ec936e7.jxr", "bad.jxr");
        const QString present = folders.Source("imagecodecs-samples__gray_u1.jxr", "present.jxr");
        const QString presentOutput = folders.out() + "/present.jpg";
        QFile f(presentOutput);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not to be replaced");
        f.close();
        Form1Harness h;
        Form1& form = h.Load();
        ChooseOutput(form, false, folders.out(), 85);
        for (const QString& s : {missing, good, damaged, present}) {
            AddRow(form, s);
        }
        h.prompts.Clear();
        Controls(form).PushButton2->click();

        const QString scratch = folders.root.filePath("ref/x.jpg");
        const QString expected = DoneCounts(1, 1, 2) + "\r\rNot converted:\rmissing.jxr - " +
                                 folders.ConverterMessage(missing, scratch) + "\rbad.jxr - " +
                                 folders.ConverterMessage(damaged, scratch);
        QCOMPARE(h.prompts.RecordsOf(Kind::AskExisting).size(), 1);
        const auto result = h.prompts.RecordsOf(Kind::Message);
        QCOMPARE(result.size(), 1);
        QCOMPARE(result[0].text, expected);
        QVERIFY(!expected.contains(folders.src()));
        QVERIFY(!expected.contains(folders.out()));
        // The details name each file by its full path.
        const QStringList details = result[0].details.split('\n');
        QCOMPARE(details.size(), 5 + 1);
        QVERIFY(details[1].startsWith(missing + " - "));
        QCOMPARE(details[4], present + " - " + kReasonExisting);
        // Rows not converted carry a mark with the reason until the list changes.
        const auto mark = MarkOf(Controls(form).ListView1->topLevelItem(3));
        QVERIFY(mark && mark->kind == RowMarkKind::Skipped);
        QVERIFY(MarkOf(Controls(form).ListView1->topLevelItem(0)));
        QVERIFY(!MarkOf(Controls(form).ListView1->topLevelItem(1)));
        AddRow(form, good);
        QVERIFY(!MarkOf(Controls(form).ListView1->topLevelItem(0)));
        QCOMPARE(result[0].icon, MessageIcon::None);
        QCOMPARE(ConversionFolders::Read(presentOutput), QByteArray("not to be replaced"));
        QCOMPARE(ConversionFolders::Read(folders.out() + "/good.jpg"), folders.Reference(good, 85));
        VerifyIdleAfterRun(form, folders);
    }

    // A JPEG that existed before the run: asked once with "for every file", or once per file;
    // Replace writes the new JPEG in its place, Keep both beside it, Skip leaves it. Replacing
    // needs the converter's --replace.
    void anExistingJpegIsReplacedSkippedOrKeptAsAnswered_data() {
        QTest::addColumn<int>("choice");
        QTest::addColumn<bool>("forEvery");
        QTest::newRow("replace, for every file") << int(ExistingChoice::Replace) << true;
        QTest::newRow("skip, each asked") << int(ExistingChoice::Skip) << false;
        QTest::newRow("keep both, for every file") << int(ExistingChoice::KeepBoth) << true;
    }
    void anExistingJpegIsReplacedSkippedOrKeptAsAnswered() {
        QFETCH(int, choice);
        QFETCH(bool, forEvery);
        ConversionFolders folders;
        const QStringList sources{folders.Source("imagecodecs__rgba32.jxr", "a.jxr"),
                                  folders.Source("imagecodecs-samples__gray_u1.jxr", "b.jxr")};
        for (const char* name : {"a.jpg", "b.jpg"}) {
            QFile f(folders.out() + "/" + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old");
        }
        Form1Harness h;
        Form1& form = h.Load();
        ChooseOutput(form, false, folders.out(), 85);
        for (const QString& s : sources) {
            AddRow(form, s);
        }
        h.prompts.Clear();
        for (int i = 0; i < 2; ++i) {
            h.prompts.AnswerExisting({ExistingChoice(choice), forEvery});
        }
        h.prompts.AnswerAction(true);
        Controls(form).PushButton2->click();

        QCOMPARE(h.prompts.RecordsOf(Kind::AskExisting).size(), forEvery ? 1 : 2);
        QCOMPARE(h.prompts.RecordsOf(Kind::AskExisting)[0].text,
                 QString("\"a.jpg\" already exists in %1.\r\rReplace it, skip this file, or "
                         "keep both (the new JPEG as \"a (2).jpg\")?")
                     .arg(folders.out()));
        for (int i = 0; i < 2; ++i) {
            const QString base = folders.out() + "/" + QFileInfo(sources[i]).completeBaseName();
            const QByteArray reference = folders.Reference(sources[i], 85);
            const QByteArray old("old");
            switch (ExistingChoice(choice)) {
                case ExistingChoice::Replace:
                    QCOMPARE(ConversionFolders::Read(base + ".jpg"), reference);
                    break;
                case ExistingChoice::Skip:
                    QCOMPARE(ConversionFolders::Read(base + ".jpg"), old);
                    QVERIFY(!QFile::exists(base + " (2).jpg"));
                    break;
                case ExistingChoice::KeepBoth:
                    QCOMPARE(ConversionFolders::Read(base + ".jpg"), old);
                    QCOMPARE(ConversionFolders::Read(base + " (2).jpg"), reference);
                    break;
            }
        }
        const bool skipped = ExistingChoice(choice) == ExistingChoice::Skip;
        const auto result = h.prompts.RecordsOf(Kind::Message);
        QCOMPARE(result.size(), 1);
        QCOMPARE(result[0].text, DoneCounts(skipped ? 0 : 2, skipped ? 2 : 0, 0));
        // Every JPEG in one folder: the box offers it, and the answer opens it.
        const auto opened = h.prompts.RecordsOf(Kind::OpenUrl);
        QCOMPARE(result[0].preset, skipped ? QString() : QString("Open Folder"));
        QCOMPARE(opened.size(), skipped ? 0 : 1);
        if (!skipped) {
            QCOMPARE(opened[0].text, QUrl::fromLocalFile(folders.out()).toString());
        }
        VerifyIdleAfterRun(form, folders);
    }

    void listsTenFailuresAndCountsTheRest() {
        ConversionFolders folders;
        Form1Harness h;
        Form1& form = h.Load();
        ChooseOutput(form, false, folders.out(), 85);
        for (int i = 1; i <= 12; ++i) {
            AddRow(form, folders.src() + kSeparator + QString("gone%1.jxr").arg(i));
        }
        h.prompts.Clear();
        Controls(form).PushButton2->click();
        const QStringList lines = MessageTexts(h.prompts).value(0).split('\r');
        QCOMPARE(lines.size(), 5 + 10 + 1);
        QCOMPARE(lines[2], QString("0 converted, 0 skipped, 12 not converted."));
        QCOMPARE(lines[4], QString("Not converted:"));
        QVERIFY(lines[5].startsWith("gone1.jxr - "));
        QVERIFY(lines[14].startsWith("gone10.jxr - "));
        QCOMPARE(lines[15], QString("and 2 more."));
    }

    // The box's lines fit its room and keep apart files whose long names differ only in the
    // middle, or that share a name in different folders (those listed show their folder); the
    // details name every file by its full path, the eleventh and twelfth too.
    void longNamesAreShortenedAndEveryFileIsInTheDetails() {
        ConversionFolders folders;
        QStringList sources;
        for (const char* folder : {"first", "second"}) {
            const QString path = folders.src() + kSeparator + folder;
            QDir().mkpath(path);
            for (int i = 1; i <= 6; ++i) {
                sources
                    << path + kSeparator +
                           QString("a-very-long-name-from-the-camera-%1-of-the-holiday.jxr").arg(i);
            }
        }
        Form1Harness h;
        h.prompts.SetMessageLineCharacters(60);
        Form1& form = h.Load();
        ChooseOutput(form, false, folders.out(), 85);
        for (const QString& s : sources) {
            AddRow(form, s);
        }
        h.prompts.Clear();
        Controls(form).PushButton2->click();

        const auto record = h.prompts.Records().value(0);
        const QStringList lines = record.text.split('\r');
        QCOMPARE(lines.size(), 5 + 10 + 1);
        const QStringList listed = lines.mid(5, 10);
        for (qsizetype i = 0; i < listed.size(); ++i) {
            const QString& line = listed[i];
            QVERIFY2(line.size() <= 60, qPrintable(line));
            QCOMPARE(listed.count(line), 1);
            // Numbers 1 to 4 are listed from both folders, 5 and 6 from the first alone.
            const QString lead = i < 4   ? "first" + QString(kSeparator)
                                 : i < 6 ? "a-very-long"
                                         : "second" + QString(kSeparator);
            QVERIFY2(line.startsWith(lead), qPrintable(line));
        }
        QCOMPARE(lines.last(), QString("and 2 more."));
        const QStringList details = record.details.split('\n', Qt::SkipEmptyParts).mid(1);
        QCOMPARE(details.size(), sources.size());
        for (qsizetype i = 0; i < sources.size(); ++i) {
            QVERIFY2(details[i].startsWith(sources[i] + " - the file does not exist"),
                     qPrintable(details[i]));
        }
    }

    // With neither save option selected there is no output to name; the user reads why, not
    // the converter's command-line wording.
    void withNeitherOptionTheReasonNamesTheSaveOption() {
        ConversionFolders folders;
        const QString source = folders.Source("imagecodecs-samples__gray_u1.jxr", "g.jxr");
        Form1Harness h;
        h.Store("Option1", "False");
        h.Store("Option2", "False");
        h.Store("Text1", folders.out());
        Form1& form = h.Load();
        QVERIFY(!Controls(form).Option1->isChecked() && !Controls(form).Option2->isChecked());
        AddRow(form, source);
        h.prompts.Clear();
        Controls(form).PushButton2->click();
        QCOMPARE(MessageTexts(h.prompts),
                 QStringList{DoneCounts(0, 0, 1) + "\r\rNot converted:\rg.jxr - " +
                             QString(kReasonNoOutput)});
        QVERIFY(!h.prompts.Records()[0].details.contains("--help"));
    }

    // A file named like the converter in the temporary folder is never run.
    void neverRunsAForeignFileInTheTemporaryFolder() {
        ConversionFolders folders;
        const QString marker = folders.root.filePath("foreign-ran");
        const QString foreign = folders.temp() + "/vantrel-convert";
        QFile script(foreign);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(QByteArray("#!/bin/sh\ntouch '") + marker.toUtf8() + "'\n");
        script.close();
        QFile::setPermissions(foreign, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner | QFileDevice::ExeOther);
        const QString source = folders.Source("imagecodecs__rgba32.jxr", "a.jxr");
        Form1Harness h;
        Form1& form = h.Load();
        ChooseOutput(form, false, folders.out(), 85);
        AddRow(form, source);
        Controls(form).PushButton2->click();
        QVERIFY(!QFile::exists(marker));
        QCOMPARE(ConversionFolders::Read(folders.out() + "/a.jpg"), folders.Reference(source, 85));
        QCOMPARE(folders.TempEntries(), QStringList{"vantrel-convert"});
    }

    // Without a usable temporary folder the converter cannot be written there: one report for
    // that step, then the run converts from a folder of its own in the cache folder.
    void reportsAnUnwritableTemporaryFolderAndConvertsFromTheCache() {
        ConversionFolders folders;
        qputenv("TEMP", (folders.temp() + "/missing").toLocal8Bit());
        const QString source = folders.Source("imagecodecs__rgba32.jxr", "a.jxr");
        const QString other = folders.Source("imagecodecs-samples__gray_u1.jxr", "b.jxr");
        Form1Harness h;
        Form1& form = h.Load();
        ChooseOutput(form, false, folders.out(), 85);
        AddRow(form, source);
        AddRow(form, other);
        h.prompts.Clear();
        Controls(form).PushButton2->click();
        const auto records = h.prompts.Records();
        QCOMPARE(records.size(), 2);
        QCOMPARE(records[0].title, QString("Application Error"));
        QVERIFY(records[0].text.contains(
            "\r\nin Vantrel2021/08/31.Form1.PushButton2_Click at line 114\r\r"));
        QCOMPARE(records[1].text, DoneCounts(2, 0, 0));
        QCOMPARE(ConversionFolders::Read(folders.out() + "/a.jpg"), folders.Reference(source, 85));
        QCOMPARE(ConversionFolders::Read(folders.out() + "/b.jpg"), folders.Reference(other, 85));
        QCOMPARE(QDir(folders.cache()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
        QVERIFY(!QFileInfo::exists(folders.temp() + "/missing"));
        VerifyIdleAfterRun(form, folders);
    }
};

QTEST_MAIN(TestConversionRun)
#include "test_form1_run.moc"
