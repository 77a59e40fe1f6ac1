#include "app/form1.h"

#include <QCloseEvent>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImageReader>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QTreeWidget>

#include "app/cursor_file.h"
#include "app/progress_bar.h"
#include "app/twips.h"
#include "app/window_place.h"
#include "base/app_error.h"
#include "base/path_style.h"
#include "common/error_report.h"
#include "common/file_helpers.h"
#include "common/settings_store.h"
#include "common/steps.h"
#include "intake/samples.h"

// The icon lives in a static library, whose resource registration the linker may drop.
static void InitResources() {
    Q_INIT_RESOURCE(vantrel);
}

namespace vantrel {

namespace {

// Every image of the icon file, so each size is drawn from its own picture.
QIcon ProgramIcon() {
    InitResources();
    QIcon icon;
    QImageReader reader(QStringLiteral(":/vantrel/icon.ico"), "ICO");
    do {
        const QImage image = reader.read();
        if (!image.isNull()) {
            icon.addPixmap(QPixmap::fromImage(image));
        }
    } while (reader.jumpToNextImage());
    return icon;
}

}  // namespace

QString QualityLabel(int quality) {
    return QStringLiteral("Output JPG image quality: ") + QString::number(quality) +
           QLatin1Char('%');
}

Form1::Form1(Form1Environment env) : env_(std::move(env)) {
    CreateControls();
    ConnectEvents();
}

Form1::~Form1() = default;

void Form1::ConnectEvents() {
    connect(PushButton1, &QPushButton::clicked, this, &Form1::PushButton1_Click);
    connect(PushButton2, &QPushButton::clicked, this, &Form1::PushButton2_Click);
    connect(PushButton3, &QPushButton::clicked, this, &Form1::PushButton3_Click);
    connect(PushButton4, &QPushButton::clicked, this, &Form1::PushButton4_Click);
    connect(PushButton6, &QPushButton::clicked, this, &Form1::PushButton6_Click);
    connect(PushButton7, &QPushButton::clicked, this, &Form1::PushButton7_Click);
    connect(PushButton9, &QPushButton::clicked, this, &Form1::PushButton9_Click);
    connect(Slider1, &QSlider::valueChanged, this, &Form1::Slider1_Change);
    connect(Text1, &QLineEdit::textChanged, this, &Form1::Text1_Change);
    // An option button's click event runs when it becomes selected.
    connect(Option1, &QRadioButton::toggled, this, [this](bool on) {
        if (on) {
            Option1_Click();
        }
    });
    connect(Option2, &QRadioButton::toggled, this, [this](bool on) {
        if (on) {
            Option2_Click();
        }
    });
    // The press reaches the list's row before the first move, as the reordering needs.
    connect(ListView1, &QTreeWidget::itemPressed, this, [this] { ListView1_ItemClick(); });

    // Pointer-move handlers of the window, the frames and the push buttons, and the list's
    // mouse, key and drop events.
    for (QWidget* w : std::initializer_list<QWidget*>{this, Frame1, Frame2, Frame3, PushButton1,
                                                      PushButton2, PushButton3, PushButton4,
                                                      PushButton6, PushButton7, PushButton9}) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
    ListView1->setMouseTracking(true);
    ListView1->viewport()->setMouseTracking(true);
    ListView1->viewport()->installEventFilter(this);
    ListView1->installEventFilter(this);
}

void Form1::Form_Load() {
    ReportingProcedure proc(env_.prompts, Form1Location("Form_Load"));

    proc.Step(100, [&] { ApplySkin(this, SkinFramework1, env_.programFolder); });
    const QString cursorPath = env_.programFolder + kSeparator + QStringLiteral("HAND-M.CUR");
    if (proc.Test(102, [&] { return FileExists(cursorPath); })) {
        proc.Step(104, [&] {
            customPointer_ = LoadCursorFile(cursorPath);
            hasCustomPointer_ = true;
        });
    }
    proc.Step(106, [&] { OpenHomePageByChance(env_.random, env_.prompts); });
    proc.Step(108, [&] {
        if (ReadSetting(Setting::Snapshot).isEmpty()) {
            try {
                RecordSampleFiles(env_.programFolder);
            } catch (const AppError& e) {
                // Told here; the change events then need not tell it again.
                settingsWriteTold_ = settingsWriteTold_ || e.Number() == errnum::kPathFileAccess;
                throw;
            }
        }
    });
    proc.Step(130, [&] {
        setWindowTitle(QString::fromUtf8(kProductName));
        setWindowIcon(ProgramIcon());
        SetApplicationTitle();
    });
    proc.Step(132, [&] {
        ListView1->setColumnCount(1);
        ListView1->setHeaderLabels({QStringLiteral("JXR File(s)")});
    });
    proc.Step(134, [&] { ListView1->header()->resizeSection(0, TwipsToPixels(7000)); });

    // Restore the output options; their change events write the values back.
    proc.Step(136, [&] { Text1->setText(ReadSetting(Setting::Text1)); });
    proc.Step(138, [&] { Slider1->setValue(ToWholeNumber(ReadSetting(Setting::Slider1))); });
    proc.Step(140, [&] { Frame1->setTitle(QualityLabel(Slider1->value())); });
    proc.Step(142, [&] { SetOptionSelected(Option1, ToBoolean(ReadSetting(Setting::Option1))); });
    proc.Step(144, [&] { SetOptionSelected(Option2, ToBoolean(ReadSetting(Setting::Option2))); });
    if (proc.Test(146, [&] { return Option1->isChecked(); })) {
        proc.Step(148, [&] { Frame3->setEnabled(true); });
    } else {
        proc.Step(150, [&] { Frame3->setEnabled(false); });
    }
    proc.Step(152, [&] { RestoreSize(); });
}

void Form1::ShowCentred() {
    const QScreen* screen = this->screen();
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen != nullptr) {
        // A window's position is its frame's: at a large scale factor the window may be taller
        // than the screen, and centring it would put its title bar out of reach.
        const QSize frame = size().grownBy(ExpectedFrameMargins(*this));
        move(FramePositionOn(screen->availableGeometry(), frame));
    }
    show();
}

void Form1::SetOptionSelected(QRadioButton* option, bool selected) {
    if (selected) {
        option->setChecked(true);  // clears the other button and runs the click event
        return;
    }
    // An exclusive group refuses to clear its selected button; the restore may need that.
    option->setAutoExclusive(false);
    option->setChecked(false);
    option->setAutoExclusive(true);
}

void Form1::SetMousePointer(int code) {
    mousePointer_ = code;
    if (code == pointer::kHourglass) {
        setCursor(Qt::WaitCursor);
    } else if (code == pointer::kCustom && hasCustomPointer_) {
        setCursor(customPointer_);
    } else {
        setCursor(Qt::ArrowCursor);
    }
}

void Form1::SetBusy(bool busy) {
    SetMousePointer(busy ? pointer::kHourglass : pointer::kDefault);
}

void Form1::SetListPointer(int code, const QCursor& custom) {
    listPointer_ = code;
    if (code == pointer::kCustom) {
        ListView1->viewport()->setCursor(custom);
    } else {
        ListView1->viewport()->unsetCursor();
    }
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ListView1 || watched == ListView1->viewport()) {
        return RouteListEvent(watched, event);
    }
    if (event->type() == QEvent::MouseMove) {
        RoutePointerMove(watched, event);
    }
    return QWidget::eventFilter(watched, event);
}

// The window and the frames react only over their own background: a move over a child that
// ignores it (the slider, say) reaches them too, and must change nothing.
bool Form1::RoutePointerMove(QObject* watched, QEvent* event) {
    if (IsBusy()) {
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (const auto* button = qobject_cast<QPushButton*>(widget)) {
        // The hand offers a click; a disabled button (the browse button while its frame is
        // disabled) takes none and shows the pointer of the background it stands on.
        SetMousePointer(button->isEnabled() ? pointer::kCustom : pointer::kDefault);
        return false;
    }
    const auto* move = static_cast<QMouseEvent*>(event);
    if (widget != nullptr && widget->childAt(move->position().toPoint()) == nullptr) {
        SetMousePointer(pointer::kDefault);
    }
    return false;
}

// Closing during a run stops it as the stop button does; the window closes when the last
// converter has ended, so no file is left half made and no converter runs on unseen.
void Form1::closeEvent(QCloseEvent* event) {
    if (run_.IsConverting()) {
        event->ignore();
        closeWhenRunEnds_ = true;
        StopRun(true);
        return;
    }
    event->accept();
    StoreSize();
    Form_Unload();
}

// Ends the program at once, even inside a procedure that is yielding: no event procedure
// runs after this. Settings are already on disk.
void Form1::Form_Unload() {
    env_.endProgram();
}

}  // namespace vantrel
