#pragma once

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <memory>

#include "app/form1.h"
#include "platform/scripted_prompts.h"

namespace vantrel::testing {

// A real Form1 on a real settings file in a temporary folder, with every prompt scripted.
// The program folder is an empty temporary folder unless a test fills it.
class Form1Harness {
  public:
    Form1Harness() {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, root.filePath("settings"));
        QDir().mkpath(programFolder());
    }

    // In the platform's own spelling, as the program knows its folder.
    QString programFolder() const { return QDir::toNativeSeparators(root.filePath("program")); }

    // Creates the window and runs its start-up steps.
    Form1& Load() {
        form = std::make_unique<Form1>(Form1Environment{
            prompts, programFolder(), [this] { return randomValue; }, [this] { ++endCalls; }});
        form->Form_Load();
        return *form;
    }

    // A settings value as stored in the file, or an invalid variant.
    QVariant Stored(const QString& key) const {
        QSettings s(QSettings::IniFormat, QSettings::UserScope, "Wrenfold", "Wrenfold");
        return s.value("Vantrel/" + key);
    }
    void Store(const QString& key, const QString& value) {
        QSettings s(QSettings::IniFormat, QSettings::UserScope, "Wrenfold", "Wrenfold");
        s.setValue("Vantrel/" + key, value);
    }

    QTemporaryDir root;
    ScriptedPrompts prompts;
    double randomValue = 0.5;
    int endCalls = 0;
    std::unique_ptr<Form1> form;
};

}  // namespace vantrel::testing
