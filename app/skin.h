#pragma once

#include <QString>

class QWidget;

namespace vantrel {

// The optional skin: a Qt style sheet read from a file beside the program.
class SkinFramework {
  public:
    // Reads the skin; raises AppError when the file cannot be read.
    void LoadSkin(const QString& path, const QString& ini);
    int ApplyOptions() const { return applyOptions_; }
    void SetApplyOptions(int options) { applyOptions_ = options; }
    void SetOption5(bool on) { option5_ = on; }
    void SetOption10(bool on) { option10_ = on; }
    // Applies the loaded sheet to the window and everything in it.
    void ApplyWindow(QWidget* window) const;

  private:
    QString styleSheet_;
    int applyOptions_ = 0;
    bool option5_ = false;
    bool option10_ = false;
};

// When "x/o.cjs" exists in the program folder: gives the window and its frames and option
// buttons the button-face colour, then loads and applies the skin. Without the file nothing
// happens.
void ApplySkin(QWidget* window, SkinFramework& skin, const QString& programFolder);

}  // namespace vantrel
