#pragma once

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTimer>
#include <functional>

#include "app/form1.h"
#include "app/progress_bar.h"
#include "app/tests/form1_controls.h"

namespace vantrel::testing {

using BarState = QPair<int, QString>;

// Looks at the window from inside the run's yields: records every state of the bar while a
// file is processed, and runs an action once when a given file starts.
class RunObserver {
  public:
    RunObserver(Form1& form, QString temporaryFolder)
        : form_(form), temporaryFolder_(std::move(temporaryFolder)) {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
        timer_.start();
    }

    void WhenFileStarts(const QString& name, std::function<void()> action) {
        actions_[name] = std::move(action);
    }

    // Once the converter has been started for the file: the run then waits for it. Meant for
    // the first file (the converter's message file exists from then on).
    void WhileConverting(const QString& name, std::function<void()> action) {
        whileConverting_[name] = std::move(action);
    }

    QList<BarState> states;

  private:
    void Look() {
        const BarState now{Controls(form_).ProgressBar1->value(),
                           Controls(form_).ProgressBar1->text()};
        if (!now.second.startsWith("Processing: ")) {
            return;
        }
        const QString name = now.second.mid(12);
        if (states.isEmpty() || states.last() != now) {
            states.append(now);
            RunOnce(actions_, name);
        }
        if (whileConverting_.contains(name) && ConverterStarted()) {
            RunOnce(whileConverting_, name);
        }
    }

    bool ConverterStarted() const {
        const QStringList folders =
            QDir(temporaryFolder_).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        return folders.size() == 1 && !QDir(temporaryFolder_ + "/" + folders[0])
                                           .entryList({"converter-message*.txt"}, QDir::Files)
                                           .isEmpty();
    }

    static void RunOnce(QMap<QString, std::function<void()>>& actions, const QString& name) {
        const auto it = actions.find(name);
        if (it != actions.end()) {
            const auto action = it.value();
            actions.erase(it);
            action();
        }
    }

    Form1& form_;
    QString temporaryFolder_;
    QTimer timer_;
    QMap<QString, std::function<void()>> actions_;
    QMap<QString, std::function<void()>> whileConverting_;
};

}  // namespace vantrel::testing
