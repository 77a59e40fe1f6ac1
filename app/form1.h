#pragma once

#include <QCursor>
#include <QStringList>
#include <QWidget>
#include <functional>

#include "app/anchored_layout.h"
#include "app/skin.h"
#include "app/startup.h"
#include "common/busy_mark.h"
#include "common/settings_store.h"
#include "convert/conversion_run.h"
#include "filelist/row_carry.h"

class QFrame;
class QGroupBox;
class QLineEdit;
class QMimeData;
class QPushButton;
class QRadioButton;
class QSlider;
class QTreeWidget;

namespace vantrel {

class Prompts;
class ProgressBarWithText;

// What the main window needs from outside; tests give their own.
struct Form1Environment {
    Prompts& prompts;
    QString programFolder;
    RandomSource random;
    std::function<void()> endProgram;  // ends the process at once
};

// Pointer codes of the window and the list.
namespace pointer {
inline constexpr int kDefault = 0;
inline constexpr int kArrow = 1;
inline constexpr int kHourglass = 11;
inline constexpr int kCustom = 99;
}  // namespace pointer

// The main window. It holds the controls and their event procedures; each procedure is short
// and calls the subsystem that does the work with what that needs of the window.
class Form1 : public QWidget, private BusyMark {
    Q_OBJECT

  public:
    explicit Form1(Form1Environment env);
    ~Form1() override;

    // The start-up steps; run before the window is shown.
    void Form_Load();
    // Shows the window centred on its screen's available area, its title bar always on it.
    void ShowCentred();

    int MousePointer() const { return mousePointer_; }
    void SetMousePointer(int code);
    bool IsBusy() const { return mousePointer_ == pointer::kHourglass; }

    // The list's own pointer; code 99 shows the given image.
    int ListPointer() const { return listPointer_; }
    void SetListPointer(int code, const QCursor& custom = QCursor());

    Prompts& prompts() const { return env_.prompts; }
    const QString& programFolder() const { return env_.programFolder; }

    // The list's carrying state and the run's flag, to look at.
    const RowCarry& Carry() const { return carry_; }
    bool IsConverting() const { return run_.IsConverting(); }

  public slots:
    // Output options and help (form1_output_options.cpp, form1_help.cpp).
    void Slider1_Change();
    void Option1_Click();
    void Option2_Click();
    void Text1_Change();
    void PushButton9_Click();
    void PushButton3_Click();

    // File list (form1_list_procedures.cpp).
    void PushButton6_Click();
    void ListView1_DblClick();
    void ListView1_KeyDown(int keyCode, Qt::KeyboardModifiers shift);
    void ListView1_MouseDown(Qt::MouseButton button);
    void ListView1_ItemClick();
    void ListView1_MouseMove(Qt::MouseButtons buttons, QPoint pos);
    void ListView1_MouseUp(Qt::MouseButton button);

    // Intake (form1_intake_procedures.cpp).
    void PushButton1_Click();
    void PushButton4_Click();
    void PushButton7_Click();
    void ListView1_OLEDragOver(const QMimeData* data, Qt::DropAction& effect);
    void ListView1_OLEDragDrop(const QMimeData* data);
    // Files and folders named on the command line, added as a drop adds them.
    void AddStartPaths(const QStringList& paths);

    // The conversion run (form1_run.cpp).
    void PushButton2_Click();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    class RunView;  // what the run sees of the window (form1_run.cpp)

    void SetBusy(bool busy) override;
    void CreateControls();
    void AnchorControls();
    // The stored size, kept within the screen's available area; never smaller than the layout
    // size unless the screen is.
    void RestoreSize();
    void StoreSize();
    void ConnectEvents();
    void Form_Unload();
    // Stops the run under way; closing: without its result, and the window closes at its end.
    void StopRun(bool closing);
    void SetOptionSelected(QRadioButton* option, bool selected);
    void WriteOptionKeys(const char* procedure);
    void WriteFromEvent(const char* procedure, Setting key, const QString& value);
    bool RoutePointerMove(QObject* watched, QEvent* event);
    bool RouteListEvent(QObject* watched, QEvent* event);

    // The controls, owned by the window; named as the window's layout names them.
    QPushButton* PushButton1 = nullptr;
    QPushButton* PushButton2 = nullptr;
    QPushButton* PushButton3 = nullptr;
    QPushButton* PushButton4 = nullptr;
    QPushButton* PushButton6 = nullptr;
    QPushButton* PushButton7 = nullptr;
    QPushButton* PushButton9 = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QFrame* Frame3 = nullptr;
    QSlider* Slider1 = nullptr;
    QRadioButton* Option1 = nullptr;
    QRadioButton* Option2 = nullptr;
    QLineEdit* Text1 = nullptr;
    ProgressBarWithText* ProgressBar1 = nullptr;
    SkinFramework SkinFramework1;
    AnchoredLayout anchors_;

    RowCarry carry_;
    ConversionRun run_;

    Form1Environment env_;
    int mousePointer_ = pointer::kDefault;
    int listPointer_ = pointer::kDefault;
    QCursor customPointer_;
    bool hasCustomPointer_ = false;
    bool settingsWriteTold_ = false;  // a failed settings write was reported this run
    bool closeWhenRunEnds_ = false;
};

// The quality label shown as Frame1's caption.
QString QualityLabel(int quality);

}  // namespace vantrel
