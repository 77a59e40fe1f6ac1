#pragma once

#include <QString>

namespace vantrel {

// The progress display as the run and the wait see it: a value from 0 to 100 and a text.
class ProgressDisplay {
  public:
    virtual ~ProgressDisplay() = default;
    virtual int value() const = 0;
    virtual void setValue(int value) = 0;
    virtual QString text() const = 0;
    virtual void SetText(const QString& text) = 0;
};

}  // namespace vantrel
