// What the user reads, or hears, of the window: label colours under a dark theme, the names
// screen readers give the controls, and the progress text on a bar too narrow for it.
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QStyleOptionProgressBar>
#include <QTest>
#include <cmath>

#include "app/progress_bar.h"
#include "app/tests/form1_controls.h"
#include "app/tests/form1_harness.h"
#include "base/shortened_text.h"
#include "convert/wait_progress.h"

using namespace vantrel;
using vantrel::testing::Controls;
using vantrel::testing::Form1Harness;

namespace {

// Relative luminance and contrast ratio as the usual accessibility guidance defines them.
double Luminance(const QColor& c) {
    const auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double Contrast(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QPalette DarkPalette() {
    QPalette p;
    const QColor dark(0x20, 0x20, 0x20);
    const QColor light(0xF0, 0xF0, 0xF0);
    p.setColor(QPalette::Window, dark);
    p.setColor(QPalette::WindowText, light);
    p.setColor(QPalette::Base, QColor(0x18, 0x18, 0x18));
    p.setColor(QPalette::AlternateBase, dark);
    p.setColor(QPalette::Text, light);
    p.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    p.setColor(QPalette::ButtonText, light);
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x90, 0x90, 0x90));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x90, 0x90, 0x90));
    return p;
}

// The colour behind a widget's text: its own background if it paints one, else the nearest
// ancestor's that does.
QColor BackgroundOf(const QWidget* w) {
    while (w != nullptr && !w->autoFillBackground() && !w->isWindow()) {
        w = w->parentWidget();
    }
    return w->palette().color(QPalette::Window);
}

bool DrawsLabelText(const QWidget* w) {
    return qobject_cast<const QGroupBox*>(w) || qobject_cast<const QRadioButton*>(w) ||
           qobject_cast<const QCheckBox*>(w) || qobject_cast<const QLabel*>(w);
}

// Where a label widget draws its text, as its style lays it out.
QRect TextArea(QWidget* w) {
    if (auto* frame = qobject_cast<QGroupBox*>(w)) {
        QStyleOptionGroupBox option;
        option.initFrom(frame);
        option.text = frame->title();
        option.lineWidth = 1;
        option.textAlignment = frame->alignment();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        return frame->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                              QStyle::SC_GroupBoxLabel, frame);
    }
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const auto element = qobject_cast<QRadioButton*>(w) != nullptr
                                 ? QStyle::SE_RadioButtonContents
                                 : QStyle::SE_CheckBoxContents;
        return button->style()->subElementRect(element, &option, button);
    }
    return w->rect();
}

// The strongest contrast between any pixel the widget draws in its text area and the colour
// behind it: the core of the letters when the text is readable.
double DrawnTextContrast(QWidget* w, const QColor& background) {
    const QImage image = w->grab().toImage();
    const QRect area = TextArea(w).intersected(image.rect());
    double best = 1.0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            best = std::max(best, Contrast(image.pixelColor(x, y), background));
        }
    }
    return best;
}

QString AccessibleName(QWidget* w) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
    return face != nullptr ? face->text(QAccessible::Name) : QString();
}

}  // namespace

class TestForm1Readable : public QObject {
    Q_OBJECT

  private slots:
    void cleanup() { QApplication::setPalette(QApplication::style()->standardPalette()); }

    // The window paints itself white (or the button face, with a skin); every caption and
    // option drawn on that keeps a text colour that stands out from it, whatever the theme.
    void everyLabelIsReadable_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("skin");
        QTest::newRow("light theme") << false << false;
        QTest::newRow("dark theme") << true << false;
        QTest::newRow("dark theme with a skin") << true << true;
    }
    void everyLabelIsReadable() {
        QFETCH(bool, dark);
        QFETCH(bool, skin);
        if (dark) {
            QApplication::setPalette(DarkPalette());
        }
        Form1Harness h;
        if (skin) {
            QDir(h.programFolder()).mkpath("x");
            QFile sheet(h.programFolder() + "/x/o.cjs");
            QVERIFY(sheet.open(QIODevice::WriteOnly));
        }
        Form1& form = h.Load();
        QCOMPARE(form.palette().color(QPalette::Window),
                 skin ? form.palette().color(QPalette::Button) : QColor(Qt::white));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        for (const bool enabled : {true, false}) {
            Controls(form).Frame2->setEnabled(enabled);  // disabled labels stay readable too
            int labels = 0;
            for (QWidget* w : form.findChildren<QWidget*>()) {
                if (!DrawsLabelText(w)) {
                    continue;
                }
                ++labels;
                const QColor background = BackgroundOf(w);
                const double contrast = DrawnTextContrast(w, background);
                QVERIFY2(contrast >= (w->isEnabled() ? 4.5 : 3.0),
                         qPrintable(QString("%1 on %2: contrast %3")
                                        .arg(w->objectName(), background.name())
                                        .arg(contrast)));
            }
            QCOMPARE(labels, 4);  // Frame1, Frame2, Option1, Option2
        }
    }

    void screenReadersNameTheControls() {
        Form1Harness h;
        Form1& form = h.Load();
        const auto c = Controls(form);
        QCOMPARE(AccessibleName(c.ListView1), QString("Files to convert"));
        QCOMPARE(AccessibleName(c.Text1), QString("Output folder"));
        QCOMPARE(AccessibleName(c.PushButton9), QString("Choose output folder"));
        QCOMPARE(AccessibleName(c.ProgressBar1), QString("Progress Bar"));
        c.ProgressBar1->SetText(ProcessingText("a.jxr"));
        QCOMPARE(AccessibleName(c.ProgressBar1), QString("Processing: a.jxr"));
        // The others keep the names their texts give them.
        QCOMPARE(AccessibleName(c.PushButton2), QString("Start Converting"));
        QCOMPARE(AccessibleName(c.Option1), QString("Save results to this folder:"));
    }

    // The bar holds its text exactly and draws it on one line within its label, the file name
    // shortened in the middle and the counter whole.
    void progressTextKeepsTheCounterInSight_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("shortened");
        QTest::newRow("short name") << "a.jxr" << false;
        QTest::newRow("long name")
            << "IMG_20240817_183512_a-very-long-description-of-the-evening-at-the-lake-"
               "with-friends-and-family-final-version.jxr"
            << true;
        QTest::newRow("long name with a line feed")
            << QString(60, 'x') + "\nsecond line of the name" + QString(60, 'y') + ".jxr" << true;
    }
    void progressTextKeepsTheCounterInSight() {
        QFETCH(QString, name);
        QFETCH(bool, shortened);
        Form1Harness h;
        Form1& form = h.Load();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        ProgressBarWithText* bar = Controls(form).ProgressBar1;
        const QString text = WaitText(ProcessingText(name), 62);
        bar->SetText(text);
        QCOMPARE(bar->text(), text);

        const QString shown = bar->ShownText();
        QVERIFY2(shown.startsWith("Processing: "), qPrintable(shown));
        QVERIFY2(shown.endsWith(", Please wait.. 12"), qPrintable(shown));
        QVERIFY(!shown.contains('\n'));
        QCOMPARE(shown.contains(QChar(kEllipsis)), shortened);
        if (!shortened) {
            QCOMPARE(shown, text);
        }
        QStyleOptionProgressBar option;
        option.initFrom(bar);
        const int room =
            bar->style()->subElementRect(QStyle::SE_ProgressBarLabel, &option, bar).width();
        QVERIFY(bar->fontMetrics().horizontalAdvance(shown) <= room);
    }
};

QTEST_MAIN(TestForm1Readable)
#include "test_form1_readable.moc"
