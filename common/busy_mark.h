#pragma once

namespace vantrel {

// The window's busy mark (the hourglass pointer), as a long procedure sets and clears it.
class BusyMark {
  public:
    virtual ~BusyMark() = default;
    virtual void SetBusy(bool busy) = 0;
};

}  // namespace vantrel
