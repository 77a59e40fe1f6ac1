#include "app/skin.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QWidget>

#include "base/app_error.h"
#include "base/path_style.h"

namespace vantrel {

void SkinFramework::LoadSkin(const QString& path, const QString& /*ini*/) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw AppError(
            QStringLiteral("The skin %1 could not be read: %2").arg(path, file.errorString()),
            errnum::kFileNotFound);
    }
    styleSheet_ = QString::fromUtf8(file.readAll());
}

void SkinFramework::ApplyWindow(QWidget* window) const {
    if ((applyOptions_ & 1) != 0) {
        window->setStyleSheet(styleSheet_);
    }
}

namespace {

// The button face comes with the button's text colour, which the theme made to go with it.
void PaintButtonFace(QWidget* w) {
    QPalette p = w->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Window, p.color(group, QPalette::Button));
        p.setColor(group, QPalette::WindowText, p.color(group, QPalette::ButtonText));
    }
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

bool TakesButtonFace(const QWidget* w) {
    // Text boxes and buttons keep their own colours; frames count whether captioned or not.
    return qobject_cast<const QRadioButton*>(w) || qobject_cast<const QCheckBox*>(w) ||
           qobject_cast<const QGroupBox*>(w) || qobject_cast<const QLabel*>(w) ||
           (w->metaObject() == &QFrame::staticMetaObject);
}

}  // namespace

void ApplySkin(QWidget* window, SkinFramework& skin, const QString& programFolder) {
    const QString path =
        programFolder + kSeparator + QStringLiteral("x") + kSeparator + QStringLiteral("o.cjs");
    if (!QFileInfo(path).isFile()) {
        return;
    }
    PaintButtonFace(window);
    for (QWidget* child : window->findChildren<QWidget*>()) {
        if (TakesButtonFace(child)) {
            PaintButtonFace(child);
        }
    }
    skin.LoadSkin(path, QString());
    skin.SetApplyOptions(skin.ApplyOptions() | 1);
    skin.SetOption5(true);
    skin.SetOption10(true);
    skin.ApplyWindow(window);
}

}  // namespace vantrel
