#pragma once

#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTreeWidget>

#include "app/form1.h"
#include "app/progress_bar.h"

namespace vantrel::testing {

// The window's controls, found by the names the layout gives them, as a test reaches them.
struct Form1Controls {
    explicit Form1Controls(const Form1& form)
        : PushButton1(Find<QPushButton>(form, "PushButton1")),
          PushButton2(Find<QPushButton>(form, "PushButton2")),
          PushButton3(Find<QPushButton>(form, "PushButton3")),
          PushButton4(Find<QPushButton>(form, "PushButton4")),
          PushButton6(Find<QPushButton>(form, "PushButton6")),
          PushButton7(Find<QPushButton>(form, "PushButton7")),
          PushButton9(Find<QPushButton>(form, "PushButton9")),
          ListView1(Find<QTreeWidget>(form, "ListView1")),
          Frame1(Find<QGroupBox>(form, "Frame1")),
          Frame2(Find<QGroupBox>(form, "Frame2")),
          Frame3(Find<QFrame>(form, "Frame3")),
          Slider1(Find<QSlider>(form, "Slider1")),
          Option1(Find<QRadioButton>(form, "Option1")),
          Option2(Find<QRadioButton>(form, "Option2")),
          Text1(Find<QLineEdit>(form, "Text1")),
          ProgressBar1(Find<ProgressBarWithText>(form, "ProgressBar1")) {}

    QPushButton* PushButton1;
    QPushButton* PushButton2;
    QPushButton* PushButton3;
    QPushButton* PushButton4;
    QPushButton* PushButton6;
    QPushButton* PushButton7;
    QPushButton* PushButton9;
    QTreeWidget* ListView1;
    QGroupBox* Frame1;
    QGroupBox* Frame2;
    QFrame* Frame3;
    QSlider* Slider1;
    QRadioButton* Option1;
    QRadioButton* Option2;
    QLineEdit* Text1;
    ProgressBarWithText* ProgressBar1;

  private:
    template <class T>
    static T* Find(const Form1& form, const char* name) {
        T* control = form.findChild<T*>(QLatin1String(name));
        if (control == nullptr) {
            qFatal("the window has no control %s", name);
        }
        return control;
    }
};

inline Form1Controls Controls(const Form1& form) {
    return Form1Controls(form);
}

}  // namespace vantrel::testing
