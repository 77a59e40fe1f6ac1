// The window's controls at their places. Positions are given in twips, 15 to a pixel.
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTreeWidget>

#include "app/caption_frame.h"
#include "app/form1.h"
#include "app/light_palette.h"
#include "app/progress_bar.h"
#include "app/twips.h"
#include "common/settings_store.h"
#include "filelist/row_display.h"
#include "filelist/row_marks.h"
#include "jxr2jpeg/converter_defaults.h"

namespace vantrel {

namespace {

int Px(int twips) {
    return TwipsToPixels(twips);
}

void Place(QWidget* w, const char* name, int left, int top, int width, int height) {
    w->setObjectName(QLatin1String(name));
    w->setGeometry(Px(left), Px(top), Px(width), Px(height));
}

QFont ArialBold(double points) {
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(points);
    f.setBold(true);
    return f;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* text, int left, int top,
                        int width, int height) {
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    Place(b, name, left, top, width, height);
    b->setFont(ArialBold(11.25));
    return b;
}

}  // namespace

void Form1::CreateControls() {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));
    resize(Px(kForm1LayoutWidth), Px(kForm1LayoutHeight));
    setFont(ArialBold(9));
    // The white window with light controls on it under any desktop theme: every control
    // takes the window's palette, so a dark scheme's colours never mix with it.
    setPalette(LightPalette());
    setAutoFillBackground(true);

    // Qt parents own every control; the members only point at them.
    PushButton3 = MakeButton(this, "PushButton3", "Help", 120, 120, 7800, 405);

    ListView1 = new QTreeWidget(this);
    Place(ListView1, "ListView1", 120, 630, 7800, 2535);
    ListView1->setColumnCount(0);
    ListView1->setHeaderHidden(false);
    ListView1->setRootIsDecorated(false);
    ListView1->setSortingEnabled(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setDragEnabled(false);
    ListView1->setAcceptDrops(true);
    ListView1->viewport()->setAcceptDrops(true);
    ListView1->header()->setStretchLastSection(false);
    // The header strip beside the column looks like a header, not like the window.
    QPalette header = ListView1->header()->palette();
    header.setColor(QPalette::Window, header.color(QPalette::Button));
    ListView1->header()->setPalette(header);
    ListView1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ListView1->setAccessibleName(QStringLiteral("Files to convert"));
    ShowRowTextsVisibly(ListView1);
    DropMarksWhenListChanges(ListView1);
    ListView1->setToolTip(QStringLiteral(
        "Drag and drop files here. Double-click item to remove it. Move | line to right and out "
        "of window to reveal full names."));

    PushButton1 = MakeButton(this, "PushButton1", "Add JXR File(s)", 120, 3250, 3840, 405);
    PushButton4 =
        MakeButton(this, "PushButton4", "Add All JXR File(s) In Folder", 4080, 3250, 3840, 405);
    PushButton6 = MakeButton(this, "PushButton6", "Clear List", 120, 3760, 3840, 405);
    PushButton7 =
        MakeButton(this, "PushButton7", "Load Sample/Example Files", 4080, 3760, 3840, 405);

    Frame1 = new CaptionFrame(QStringLiteral("JPEG Image Quality"), this);
    Place(Frame1, "Frame1", 120, 4220, 7800, 885);
    Slider1 = new QSlider(Qt::Horizontal, Frame1);
    Place(Slider1, "Slider1", 120, 240, 7560, 540);
    Slider1->setRange(1, 100);
    Slider1->setSingleStep(1);
    Slider1->setPageStep(5);
    Slider1->setTickPosition(QSlider::TicksBelow);
    Slider1->setTickInterval(5);
    Slider1->setValue(kDefaultQuality);

    Frame2 = new CaptionFrame(QStringLiteral("Save Option"), this);
    Place(Frame2, "Frame2", 120, 5145, 7800, 1815);
    Option1 = new QRadioButton(QStringLiteral("Save results to this folder:"), Frame2);
    Place(Option1, "Option1", 240, 300, 3615, 255);
    Option1->setChecked(true);
    Frame3 = new QFrame(Frame2);
    Place(Frame3, "Frame3", 480, 510, 6840, 810);
    Text1 = new QLineEdit(Frame3);
    Place(Text1, "Text1", 240, 300, 5670, 345);
    Text1->setAccessibleName(QStringLiteral("Output folder"));
    PushButton9 = MakeButton(Frame3, "PushButton9", "...", 6000, 300, 600, 345);
    PushButton9->setAccessibleName(QStringLiteral("Choose output folder"));
    Option2 = new QRadioButton(QStringLiteral("Save results in folder of original file"), Frame2);
    Place(Option2, "Option2", 240, 1410, 3615, 255);

    PushButton2 = MakeButton(this, "PushButton2", "Start Converting", 120, 7080, 7800, 405);
    ProgressBar1 = new ProgressBarWithText(this);
    Place(ProgressBar1, "ProgressBar1", 120, 7605, 7800, 405);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->SetText(QStringLiteral("Progress Bar"));

    // The tab sequence of the layout, by tab index; controls that take no focus are skipped.
    const QList<QWidget*> tabOrder = {ListView1,   PushButton1, PushButton4, PushButton2,
                                      PushButton6, PushButton7, Slider1,     Text1,
                                      PushButton9, Option1,     Option2,     PushButton3};
    for (qsizetype i = 1; i < tabOrder.size(); ++i) {
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    }
    AnchorControls();
}

// The list takes the change of height and everything under it keeps its distance to the
// bottom; across, the rows of one control take the whole change, pairs of buttons share it.
void Form1::AnchorControls() {
    using A = AcrossRule;
    using D = DownRule;
    anchors_.Add(PushButton3, A::Stretch, D::Top);
    anchors_.Add(ListView1, A::Stretch, D::Stretch);
    anchors_.Add(PushButton1, A::LeftHalf, D::Bottom);
    anchors_.Add(PushButton4, A::RightHalf, D::Bottom);
    anchors_.Add(PushButton6, A::LeftHalf, D::Bottom);
    anchors_.Add(PushButton7, A::RightHalf, D::Bottom);
    anchors_.Add(Frame1, A::Stretch, D::Bottom);
    anchors_.Add(Slider1, A::Stretch, D::Top);
    anchors_.Add(Frame2, A::Stretch, D::Bottom);
    anchors_.Add(Frame3, A::Stretch, D::Top);
    anchors_.Add(Text1, A::Stretch, D::Top);
    anchors_.Add(PushButton9, A::Right, D::Top);
    anchors_.Add(PushButton2, A::Stretch, D::Bottom);
    anchors_.Add(ProgressBar1, A::Stretch, D::Bottom);
}

}  // namespace vantrel
