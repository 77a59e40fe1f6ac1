#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <utility>

#include "base/app_error.h"
#include "common/error_report.h"

namespace vantrel {

class Prompts;

// Runs the labelled steps of a reporting procedure. A step that fails shows the error report
// with its label, and the procedure carries on with its next step; a failing test counts as
// passed, so execution continues into the branch it guards.
class ReportingProcedure {
  public:
    ReportingProcedure(Prompts& prompts, QString location)
        : prompts_(prompts), location_(std::move(location)) {}

    // Returns false when the step failed (and was reported) or the procedure has ended.
    template <class F>
    bool Step(int label, F&& body) {
        if (ended_) {
            return false;
        }
        try {
            std::forward<F>(body)();
            return true;
        } catch (const AppError& e) {
            Fail(label, e.Description(), e.Number());
        } catch (const std::exception& e) {
            Fail(label, QString::fromLocal8Bit(e.what()), 0);
        }
        return false;
    }

    // The value of the condition; a failing condition is reported and taken as true.
    template <class F>
    bool Test(int label, F&& condition) {
        if (ended_) {
            return false;
        }
        bool result = true;
        Step(label, [&] { result = std::forward<F>(condition)(); });
        return ended_ ? false : result;
    }

    // An error with this number is not reported: the handler runs and the procedure ends.
    void EndOn(int errorNumber, std::function<void()> handler) {
        endOnNumber_ = errorNumber;
        endHandler_ = std::move(handler);
    }

    bool Ended() const { return ended_; }
    const QString& Location() const { return location_; }

  private:
    void Fail(int label, const QString& description, int number) {
        if (endHandler_ && number == endOnNumber_) {
            ended_ = true;
            endHandler_();
            return;
        }
        ShowErrorReport(prompts_, location_, description, label);
    }

    Prompts& prompts_;
    QString location_;
    bool ended_ = false;
    int endOnNumber_ = 0;
    std::function<void()> endHandler_;
};

}  // namespace vantrel
