#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QSlider>
#include <QStandardPaths>
#include <QTest>
#include <QToolTip>
#include <QTreeWidget>

#include "app/progress_bar.h"
#include "app/tests/form1_controls.h"
#include "app/tests/form1_harness.h"
#include "app/window_place.h"
#include "common/app_title.h"
#include "common/config.h"
#include "common/error_report.h"
#include "common/tests/temporary_home.h"
#include "filelist/file_list.h"
#include "filelist/row_marks.h"

using namespace vantrel;
using vantrel::testing::Controls;
using vantrel::testing::Form1Harness;
using Kind = ScriptedPrompts::Kind;

namespace {

void CopyResource(const char* name, const QString& toFolder) {
    QVERIFY(QFile::copy(QStringLiteral(VANTREL_BIN_DIR "/") + name, toFolder + "/" + name));
}

}  // namespace

class TestForm1 : public QObject {
    Q_OBJECT

  private slots:
    void layoutMatchesTheTable_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::newRow("help") << "PushButton3" << QRect(8, 8, 520, 27) << "Help";
        QTest::newRow("list") << "ListView1" << QRect(8, 42, 520, 169) << "";
        QTest::newRow("add") << "PushButton1" << QRect(8, 217, 256, 27) << "Add JXR File(s)";
        QTest::newRow("add all") << "PushButton4" << QRect(272, 217, 256, 27)
                                 << "Add All JXR File(s) In Folder";
        QTest::newRow("clear") << "PushButton6" << QRect(8, 251, 256, 27) << "Clear List";
        QTest::newRow("samples") << "PushButton7" << QRect(272, 251, 256, 27)
                                 << "Load Sample/Example Files";
        QTest::newRow("frame1") << "Frame1" << QRect(8, 281, 520, 59) << "";
        QTest::newRow("slider") << "Slider1" << QRect(8, 16, 504, 36) << "";
        QTest::newRow("frame2") << "Frame2" << QRect(8, 343, 520, 121) << "Save Option";
        QTest::newRow("option1") << "Option1" << QRect(16, 20, 241, 17)
                                 << "Save results to this folder:";
        QTest::newRow("frame3") << "Frame3" << QRect(32, 34, 456, 54) << "";
        QTest::newRow("text1") << "Text1" << QRect(16, 20, 378, 23) << "";
        QTest::newRow("browse") << "PushButton9" << QRect(400, 20, 40, 23) << "...";
        QTest::newRow("option2") << "Option2" << QRect(16, 94, 241, 17)
                                 << "Save results in folder of original file";
        QTest::newRow("start") << "PushButton2" << QRect(8, 472, 520, 27) << "Start Converting";
        QTest::newRow("progress") << "ProgressBar1" << QRect(8, 507, 520, 27) << "Progress Bar";
    }

    void layoutMatchesTheTable() {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        Form1Harness h;
        Form1& form = h.Load();
        auto* w = form.findChild<QWidget*>(name);
        QVERIFY(w != nullptr);
        QCOMPARE(w->geometry(), geometry);
        QCOMPARE(w->font().family(), QString("Arial"));
        QVERIFY(w->font().bold());
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            QCOMPARE(b->text(), text);
            QCOMPARE(b->font().pointSizeF(), qobject_cast<QRadioButton*>(w) ? 9.0 : 11.25);
        } else if (auto* p = qobject_cast<QProgressBar*>(w)) {
            QCOMPARE(p->text(), text);
        } else if (auto* g = qobject_cast<QGroupBox*>(w); g && name == "Frame2") {
            QCOMPARE(g->title(), text);
        }
    }

    void windowAfterLoad() {
        Form1Harness h;
        Form1& form = h.Load();
        QCOMPARE(form.size(), QSize(536, 541));
        QCOMPARE(form.minimumSize(), QSize(536, 541));
        QVERIFY(form.maximumSize().width() > 536 && form.maximumSize().height() > 541);
        QCOMPARE(form.windowTitle(), QString("Vantrel"));
        QCOMPARE(ApplicationTitle(), QString("Vantrel"));
        QVERIFY(!form.windowIcon().isNull());
        QCOMPARE(form.windowIcon().availableSizes().size(), 4);
        QCOMPARE(Controls(form).ListView1->columnCount(), 1);
        QCOMPARE(Controls(form).ListView1->headerItem()->text(0), QString("JXR File(s)"));
        QCOMPARE(Controls(form).ListView1->header()->sectionSize(0), 467);
        QVERIFY(Controls(form).ListView1->toolTip().startsWith("Drag and drop files here."));
        QVERIFY(h.prompts.Records().isEmpty());

        // Tab order follows the layout's tab column.
        QStringList order;
        QWidget* w = Controls(form).ListView1;
        do {
            order << w->objectName();
            w = w->nextInFocusChain();
            while (w->focusPolicy() == Qt::NoFocus || w->objectName().isEmpty()) {
                w = w->nextInFocusChain();
            }
        } while (w != Controls(form).ListView1 && order.size() < 20);
        QCOMPARE(order, QStringList({"ListView1", "PushButton1", "PushButton4", "PushButton2",
                                     "PushButton6", "PushButton7", "Slider1", "Text1",
                                     "PushButton9", "Option1", "Option2", "PushButton3"}));
    }

    void firstStartRestoresDefaults() {
#ifdef _WIN32
        // The shell names the desktop there; it cannot be pointed at a temporary home.
        const QString desktop = QDir::toNativeSeparators(QStandardPaths::writableLocation(
                                    QStandardPaths::DesktopLocation)) +
                                "\\";
#else
        const testing::TemporaryHome home;
        const QString desktop = home.Make("Desktop") + "/";
#endif
        Form1Harness h;
        Form1& form = h.Load();
        QCOMPARE(Controls(form).Text1->text(), desktop);
        QCOMPARE(Controls(form).Slider1->value(), 85);
        QCOMPARE(Controls(form).Frame1->title(), QString("Output JPG image quality: 85%"));
        QVERIFY(Controls(form).Option1->isChecked());
        QVERIFY(!Controls(form).Option2->isChecked());
        QVERIFY(Controls(form).Frame3->isEnabled());
        // The restore changed the text box, so its change event stored it.
        QCOMPARE(h.Stored("Text1").toString(), desktop);
        QVERIFY(h.prompts.Records().isEmpty());
    }

    void storedOptionsAreRestored_data() {
        QTest::addColumn<QString>("option1");
        QTest::addColumn<QString>("option2");
        QTest::addColumn<bool>("selected1");
        QTest::addColumn<bool>("selected2");
        QTest::newRow("option2 chosen") << "False"
                                        << "True" << false << true;
        QTest::newRow("neither") << "False"
                                 << "False" << false << false;
        QTest::newRow("numbers") << "0"
                                 << "-1" << false << true;
    }

    void storedOptionsAreRestored() {
        QFETCH(QString, option1);
        QFETCH(QString, option2);
        QFETCH(bool, selected1);
        QFETCH(bool, selected2);
        Form1Harness h;
        h.Store("Option1", option1);
        h.Store("Option2", option2);
        h.Store("Text1", "/kept/text");
        Form1& form = h.Load();
        QCOMPARE(Controls(form).Option1->isChecked(), selected1);
        QCOMPARE(Controls(form).Option2->isChecked(), selected2);
        QCOMPARE(Controls(form).Frame3->isEnabled(), selected1);
        QVERIFY(!Controls(form).Text1->isEnabled() || selected1);
        QCOMPARE(Controls(form).Text1->text(), QString("/kept/text"));

        // A click on either button writes both keys consistently again.
        Controls(form).Option1->click();
        QCOMPARE(h.Stored("Option1").toString(), QString("True"));
        QCOMPARE(h.Stored("Option2").toString(), QString("False"));
        QVERIFY(Controls(form).Frame3->isEnabled());
        Controls(form).Option2->click();
        QCOMPARE(h.Stored("Option1").toString(), QString("False"));
        QCOMPARE(h.Stored("Option2").toString(), QString("True"));
        QVERIFY(!Controls(form).Frame3->isEnabled());
    }

    void unconvertibleStoredValuesAreReported_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("step");
        QTest::newRow("quality") << "Slider1" << 138;
        QTest::newRow("option1") << "Option1" << 142;
        QTest::newRow("option2") << "Option2" << 144;
    }

    void unconvertibleStoredValuesAreReported() {
        QFETCH(QString, key);
        QFETCH(int, step);
        Form1Harness h;
        h.Store(key, "abc");
        Form1& form = h.Load();
        const auto reports = h.prompts.Records();
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports[0].title, QString("Application Error"));
        QCOMPARE(reports[0].text,
                 ErrorReportText("Type mismatch", "in Vantrel2021/08/31.Form1.Form_Load ", step,
                                 config::kSupportAddress));
        // The control keeps its created state and loading went on.
        QCOMPARE(Controls(form).Slider1->value(), 85);
        QCOMPARE(Controls(form).Frame1->title(), QString("Output JPG image quality: 85%"));
        QVERIFY(Controls(form).Option1->isChecked());
        QVERIFY(!Controls(form).Option2->isChecked());
        QVERIFY(Controls(form).Frame3->isEnabled());
    }

    void everyChangeIsWrittenAtOnce() {
        Form1Harness h;
        h.Store("Text1", "");
        Form1& form = h.Load();
        QCOMPARE(Controls(form).Text1->text(),
                 QString());  // stored empty text wins over the default
        Controls(form).Slider1->setValue(1);
        QCOMPARE(Controls(form).Frame1->title(), QString("Output JPG image quality: 1%"));
        QCOMPARE(h.Stored("Slider1").toString(), QString("1"));
        Controls(form).Slider1->setValue(100);
        QCOMPARE(h.Stored("Slider1").toString(), QString("100"));
        Controls(form).Text1->setFocus();
        QTest::keyClicks(Controls(form).Text1, "ab");
        QCOMPARE(h.Stored("Text1").toString(), QString("ab"));
        QTest::keyClick(Controls(form).Text1, Qt::Key_Backspace);
        QCOMPARE(h.Stored("Text1").toString(), QString("a"));
    }

    // A store that cannot be written (a file stands where its folder should be) is told once
    // per program run: by the start-up when its record of the samples fails, else by the first
    // change event that fails. Typing, the slider and the options then go on without a box,
    // and the controls keep what the user set.
    void anUnwritableStoreIsToldOncePerRun_data() {
        QTest::addColumn<bool>("fromTheStart");  // otherwise it fails after the start-up
        QTest::addColumn<QString>("toldBy");
        QTest::addColumn<int>("step");
        QTest::newRow("from the start") << true << "Form_Load" << 108;
        QTest::newRow("failing later") << false << "Text1_Change" << 100;
    }
    void anUnwritableStoreIsToldOncePerRun() {
        QFETCH(bool, fromTheStart);
        QFETCH(QString, toldBy);
        QFETCH(int, step);
        Form1Harness h;
        const auto block = [&] {
            QDir(h.root.path()).rename("settings", "moved");
            QFile(h.root.filePath("settings")).open(QIODevice::WriteOnly);
        };
        if (fromTheStart) {
            block();
        }
        Form1& form = h.Load();
        if (!fromTheStart) {
            block();
        }
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        Controls(form).Text1->clear();
        Controls(form).Text1->setFocus();
        QTest::keyClicks(Controls(form).Text1, "/photos/out");
        QTest::keyClick(Controls(form).Slider1, Qt::Key_Right);
        QTest::keyClick(Controls(form).Slider1, Qt::Key_PageUp);
        Controls(form).Option2->click();
        Controls(form).Option1->click();

        QCOMPARE(Controls(form).Text1->text(), QString("/photos/out"));
        QCOMPARE(Controls(form).Slider1->value(), 91);
        QVERIFY(Controls(form).Option1->isChecked());
        const auto reports = h.prompts.Records();
        QCOMPARE(reports.size(), 1);
        const QString store = h.root.filePath("settings/Wrenfold/Wrenfold.ini");
        QCOMPARE(reports[0].text,
                 ErrorReportText(QString("The settings could not be saved (%1).").arg(store),
                                 "in Vantrel2021/08/31.Form1." + toldBy + " ", step,
                                 config::kSupportAddress));
    }

    void browseForOutputFolder_data() {
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QString>("shown");
#ifdef _WIN32
        QTest::newRow("folder") << "C:\\data\\Out"
                                << "C:\\data\\Out\\";
        QTest::newRow("root") << "C:\\"
                              << "C:\\";
#else
        QTest::newRow("folder") << "/data/Out"
                                << "/data/Out/";
        QTest::newRow("root") << "/"
                              << "/";
#endif
    }

    void browseForOutputFolder() {
        QFETCH(QString, picked);
        QFETCH(QString, shown);
        Form1Harness h;
        h.Store("LastFolderDot", "/before");
        Form1& form = h.Load();
        h.prompts.AnswerFolder(picked);
        Controls(form).PushButton9->click();
        const auto pickers = h.prompts.RecordsOf(Kind::BrowseForFolder);
        QCOMPARE(pickers.size(), 1);
        QCOMPARE(pickers[0].title, QString("Please select folder:"));
        QCOMPARE(pickers[0].preset, QString("/before"));
        QCOMPARE(Controls(form).Text1->text(), shown);
        QCOMPARE(h.Stored("LastFolderDot").toString(), picked);
        QCOMPARE(h.Stored("Text1").toString(), shown);
    }

    void cancelledBrowseChangesNothing() {
        Form1Harness h;
        Form1& form = h.Load();
        const QString before = Controls(form).Text1->text();
        Controls(form).PushButton9->click();  // no scripted answer: cancelled
        QCOMPARE(Controls(form).Text1->text(), before);
        QVERIFY(!h.Stored("LastFolderDot").isValid());
    }

    void helpRecommendsTheViewer() {
        Form1Harness h;
        Form1& form = h.Load();
        Controls(form).PushButton3->click();
        const auto boxes = h.prompts.Records();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].title, QString("Vantrel"));
        QCOMPARE(boxes[0].text, "You can use 'Glassleaf' software to view JXR files.\r\r" +
                                    QString(config::kViewerAddress));
        QCOMPARE(boxes[0].icon, MessageIcon::None);
        QCOMPARE(boxes[0].buttons, MessageButtons::Ok);
    }

    void homePageOpensOnOneDrawInAHundred() {
        int opened = 0;
        for (int k = 0; k < 100; ++k) {
            Form1Harness h;
            h.randomValue = (k + 0.5) / 100.0;
            h.Load();
            const auto urls = h.prompts.RecordsOf(Kind::OpenUrl);
            opened += static_cast<int>(urls.size());
            if (!urls.isEmpty()) {
                QCOMPARE(k, 6);  // n = 7
                QCOMPARE(urls[0].text, QString(config::kHomePage));
            }
        }
        QCOMPARE(opened, 1);
    }

    void pointerRule() {
        Form1Harness h;
        CopyResource("HAND-M.CUR", h.programFolder());
        Form1& form = h.Load();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        QTest::mouseMove(Controls(form).PushButton1, QPoint(10, 10));
        QCOMPARE(form.MousePointer(), pointer::kCustom);
        QCOMPARE(form.cursor().shape(), Qt::BitmapCursor);
        // Straight onto the slider: no handler there, the code stays.
        QTest::mouseMove(Controls(form).Slider1, QPoint(5, 5));
        QCOMPARE(form.MousePointer(), pointer::kCustom);
        QTest::mouseMove(&form, QPoint(2, 2));
        QCOMPARE(form.MousePointer(), pointer::kDefault);
        QTest::mouseMove(Controls(form).PushButton9, QPoint(3, 3));
        QCOMPARE(form.MousePointer(), pointer::kCustom);
        QTest::mouseMove(Controls(form).Frame2, QPoint(300, 5));
        QCOMPARE(form.MousePointer(), pointer::kDefault);
        // With its frame disabled the browse button takes no click: no hand over it.
        Controls(form).Option2->click();
        QVERIFY(!Controls(form).PushButton9->isEnabled());
        QTest::mouseMove(Controls(form).PushButton1, QPoint(10, 10));
        QCOMPARE(form.MousePointer(), pointer::kCustom);
        QTest::mouseMove(Controls(form).PushButton9, QPoint(3, 3));
        QCOMPARE(form.MousePointer(), pointer::kDefault);
        QCOMPARE(form.cursor().shape(), Qt::ArrowCursor);
        Controls(form).Option1->click();
        QTest::mouseMove(Controls(form).PushButton9, QPoint(4, 4));
        QCOMPARE(form.MousePointer(), pointer::kCustom);

        // While busy nothing overwrites the hourglass.
        form.SetMousePointer(pointer::kHourglass);
        QTest::mouseMove(Controls(form).PushButton2, QPoint(10, 10));
        QTest::mouseMove(&form, QPoint(2, 2));
        QTest::mouseMove(Controls(form).Frame1, QPoint(2, 2));
        QTest::mouseMove(Controls(form).ListView1->viewport(), QPoint(5, 5));
        QCOMPARE(form.MousePointer(), pointer::kHourglass);
        QCOMPARE(form.cursor().shape(), Qt::WaitCursor);
        form.SetMousePointer(pointer::kDefault);
        QTest::mouseMove(Controls(form).PushButton2, QPoint(12, 12));
        QCOMPARE(form.MousePointer(), pointer::kCustom);
        // Over the list the window gets its default pointer back.
        QTest::mouseMove(Controls(form).ListView1->viewport(), QPoint(6, 6));
        QCOMPARE(form.MousePointer(), pointer::kDefault);
    }

    void handPointerWithoutCursorFileIsTheArrow() {
        Form1Harness h;
        Form1& form = h.Load();
        form.SetMousePointer(pointer::kCustom);
        QCOMPARE(form.cursor().shape(), Qt::ArrowCursor);
        QVERIFY(h.prompts.Records().isEmpty());
    }

    void skinFileRecoloursTheWindow() {
        Form1Harness h;
        QDir(h.programFolder()).mkpath("x");
        QFile skin(h.programFolder() + "/x/o.cjs");
        QVERIFY(skin.open(QIODevice::WriteOnly));
        skin.write("QPushButton { color: rgb(1, 2, 3); }");
        skin.close();
        Form1& form = h.Load();
        const QColor face = Controls(form).PushButton1->palette().color(QPalette::Button);
        QCOMPARE(form.palette().color(QPalette::Window), face);
        for (QWidget* w : {static_cast<QWidget*>(Controls(form).Frame1),
                           static_cast<QWidget*>(Controls(form).Frame2),
                           static_cast<QWidget*>(Controls(form).Frame3),
                           static_cast<QWidget*>(Controls(form).Option1),
                           static_cast<QWidget*>(Controls(form).Option2)}) {
            QCOMPARE(w->palette().color(QPalette::Window), face);
        }
        QVERIFY(form.styleSheet().contains("rgb(1, 2, 3)"));
        QVERIFY(h.prompts.Records().isEmpty());

        Form1Harness plain;
        QCOMPARE(plain.Load().palette().color(QPalette::Window), QColor(Qt::white));
        QVERIFY(plain.form->styleSheet().isEmpty());
    }

    // The window brings its own light palette: under a dark desktop palette it looks exactly
    // as under a light one, in each state of its option buttons, the disabled folder box and a
    // selected row.
    void looksTheSameUnderADarkDesktopPalette() {
        const QPalette desktop = QApplication::palette();
        QPalette dark;
        for (const auto role : {QPalette::Window, QPalette::Base, QPalette::Button,
                                QPalette::AlternateBase, QPalette::ToolTipBase}) {
            dark.setColor(role, QColor(0x30, 0x30, 0x32));
        }
        for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                                QPalette::ToolTipText, QPalette::BrightText}) {
            dark.setColor(role, QColor(0xf0, 0xf0, 0xf0));
        }
        dark.setColor(QPalette::Highlight, QColor(0x12, 0x60, 0x8a));
        const auto render = [](const QPalette& palette) -> QList<QImage> {
            QApplication::setPalette(palette);
            Form1Harness h;
            Form1& form = h.Load();
            Controls(form).Text1->setText("/out/");
            AddListRow(Controls(form).ListView1, "/pictures/a.jxr");
            AddListRow(Controls(form).ListView1, "/pictures/b.jxr");
            Controls(form).ListView1->setCurrentItem(Controls(form).ListView1->topLevelItem(1));
            form.show();
            if (!QTest::qWaitForWindowExposed(&form)) {
                return {};
            }
            Controls(form).Text1->setFocus();
            QList<QImage> states{form.grab().toImage()};
            Controls(form).Option2->click();
            states << form.grab().toImage();
            return states;
        };
        const QList<QImage> underDark = render(dark);
        const QList<QImage> underLight = render(desktop);
        QApplication::setPalette(desktop);
        QCOMPARE(underDark.size(), 2);
        QCOMPARE(underDark, underLight);
        QCOMPARE(underDark[0].pixelColor(2, 2), QColor(Qt::white));
    }

    // The frame is centred on the available area where it fits; a frame taller or wider than
    // the area (the window at a large scale factor) keeps its title bar on it.
    void theFrameStaysOnTheAvailableArea_data() {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QPoint>("position");
        QTest::newRow("fits") << QRect(0, 0, 1280, 1024) << QSize(538, 562) << QPoint(371, 231);
        QTest::newRow("below a panel")
            << QRect(0, 30, 1280, 994) << QSize(538, 562) << QPoint(371, 246);
        QTest::newRow("twice the scale: too tall")
            << QRect(0, 0, 640, 512) << QSize(538, 562) << QPoint(51, 0);
        QTest::newRow("too tall, below a panel")
            << QRect(0, 15, 640, 497) << QSize(538, 562) << QPoint(51, 15);
        QTest::newRow("too wide and too tall on a second screen")
            << QRect(1280, 0, 400, 300) << QSize(538, 562) << QPoint(1280, 0);
    }
    void theFrameStaysOnTheAvailableArea() {
        QFETCH(QRect, available);
        QFETCH(QSize, frame);
        QFETCH(QPoint, position);
        QCOMPARE(FramePositionOn(available, frame), position);
    }

    // Run again at twice the scale (see CMakeLists.txt), where the window does not fit.
    void theShownWindowsTitleBarIsOnTheScreen() {
        Form1Harness h;
        Form1& form = h.Load();
        form.ShowCentred();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QRect available = form.screen()->availableGeometry();
        const QMargins margins = ExpectedFrameMargins(form);
        QVERIFY(margins.top() > 0);
        QVERIFY2(form.geometry().top() - margins.top() >= available.top(),
                 qPrintable(QString::number(form.geometry().top())));
    }

    // 200 pixels wider and 40 taller than the layout; then back to the layout size.
    void theControlsFollowTheEdges_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("grown");
        QTest::newRow("list grows") << "ListView1" << QRect(8, 42, 720, 209);
        QTest::newRow("output folder grows") << "Text1" << QRect(16, 20, 578, 23);
        QTest::newRow("browse keeps to the right") << "PushButton9" << QRect(600, 20, 40, 23);
        QTest::newRow("left of a pair") << "PushButton1" << QRect(8, 257, 356, 27);
        QTest::newRow("right of a pair") << "PushButton4" << QRect(372, 257, 356, 27);
        QTest::newRow("help keeps to the top") << "PushButton3" << QRect(8, 8, 720, 27);
        QTest::newRow("progress keeps to the bottom") << "ProgressBar1" << QRect(8, 547, 720, 27);
    }
    void theControlsFollowTheEdges() {
        QFETCH(QString, name);
        QFETCH(QRect, grown);
        Form1Harness h;
        Form1& form = h.Load();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* w = form.findChild<QWidget*>(name);
        QVERIFY(w != nullptr);
        const QRect atLayout = w->geometry();
        form.resize(736, 581);
        QTRY_COMPARE(w->geometry(), grown);
        QCOMPARE(Controls(form).ListView1->header()->sectionSize(0), 667);
        form.resize(536, 541);
        QTRY_COMPARE(w->geometry(), atLayout);
        QCOMPARE(Controls(form).ListView1->header()->sectionSize(0), 467);
    }

    // Also run at twice the scale, where the layout size does not fit the screen.
    void theSmallestSizeFitsTheScreen() {
        Form1Harness h;
        Form1& form = h.Load();
        const QSize available =
            form.screen()->availableGeometry().size().shrunkBy(ExpectedFrameMargins(form));
        const QSize smallest = QSize(536, 541).boundedTo(available);
        QCOMPARE(form.minimumSize(), smallest);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.resize(smallest);
        // Short of height, the list gives it up; the controls under it keep their height.
        const int shortBy = 541 - smallest.height();
        QTRY_COMPARE(Controls(form).ListView1->height(), std::max(60, 169 - shortBy));
        QCOMPARE(Controls(form).PushButton2->height(), 27);
    }

    void theSizeIsRemembered_data() {
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::addColumn<QSize>("restored");
        QTest::newRow("never stored") << ""
                                      << "" << QSize(536, 541);
        QTest::newRow("stored") << "10350"
                                << "8250" << QSize(690, 550);
        QTest::newRow("smaller than the layout") << "1500"
                                                 << "1500" << QSize(536, 541);
        QTest::newRow("not a number") << "wide"
                                      << "8250" << QSize(536, 550);
    }
    void theSizeIsRemembered() {
        QFETCH(QString, width);
        QFETCH(QString, height);
        QFETCH(QSize, restored);
        Form1Harness h;
        if (!width.isEmpty()) {
            h.Store("Form1Width", width);
            h.Store("Form1Height", height);
        }
        QCOMPARE(h.Load().size(), restored);
        QVERIFY(h.prompts.Records().isEmpty());

        // Closing stores the size in twips; the next window opens at it.
        h.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(h.form.get()));
        h.form->resize(710, 545);
        QTRY_COMPARE(h.form->size(), QSize(710, 545));
        h.form->close();
        QCOMPARE(h.Stored("Form1Width").toString(), QString("10650"));
        QCOMPARE(h.Stored("Form1Height").toString(), QString("8175"));
        QCOMPARE(h.Load().size(), QSize(710, 545));
    }

    void aStoredSizeLargerThanTheScreenIsCutToIt() {
        Form1Harness h;
        h.Store("Form1Width", "150000");
        h.Store("Form1Height", "150000");
        Form1& form = h.Load();
        const QSize available =
            form.screen()->availableGeometry().size().shrunkBy(ExpectedFrameMargins(form));
        QCOMPARE(form.size(), available.expandedTo(form.minimumSize()));
    }

    // The whole path, which the column may cut, as plain text, and a run's mark below it.
    void aRowShowsItsWholePathAsTooltip() {
        Form1Harness h;
        Form1& form = h.Load();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTreeWidget* list = Controls(form).ListView1;
        const QString path = "/pics/<b>Skyward Race</b>/Skyward Race 12_01_2026 10_00_00.jxr";
        AddListRow(list, path);
        AddListRow(list, "/pics/b.jxr");
        const auto tipOver = [&](int row) {
            const QPoint at = list->visualItemRect(list->topLevelItem(row)).center();
            QHelpEvent tip(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
            QApplication::sendEvent(list->viewport(), &tip);
            return QToolTip::text();
        };
        const QString first = tipOver(0);
        QVERIFY2(first.contains(path.toHtmlEscaped()), qPrintable(first));
        MarkRows(list, {{"/pics/b.jxr", RowMark{RowMarkKind::NotConverted, "unreadable"}}});
        const QString second = tipOver(1);
        QVERIFY2(second.contains("/pics/b.jxr") && second.contains("Not converted: unreadable"),
                 qPrintable(second));
    }

    void closingTheWindowEndsTheProgram() {
        Form1Harness h;
        Form1& form = h.Load();
        form.show();
        form.close();
        QCOMPARE(h.endCalls, 1);
    }

    void titleDropsTheLastWord_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::newRow("one word") << "Vantrel"
                                  << "Vantrel";
        QTest::newRow("two words") << "Vantrel Pro"
                                   << "Vantrel";
        QTest::newRow("long") << "Aaaaaaaaaa Bbbbbbbbbb Cccccccccc Dddddddddd Eeeee Ffff"
                              << "Aaaaaaaaaa Bbbbbbbbbb Cccccccccc";
    }

    void titleDropsTheLastWord() {
        QFETCH(QString, name);
        QFETCH(QString, title);
        QCOMPARE(ApplicationTitleOf(name), title);
    }
};

QTEST_MAIN(TestForm1)
#include "test_form1.moc"
