#pragma once

#include <functional>

namespace vantrel {

// The pointer's vertical position in screen pixels, from the top of the screen.
int PointerScreenY();

// Puts another source of the position in place for as long as it lives (tests).
class PointerScreenYOverride {
  public:
    explicit PointerScreenYOverride(std::function<int()> source);
    ~PointerScreenYOverride();
    PointerScreenYOverride(const PointerScreenYOverride&) = delete;
    PointerScreenYOverride& operator=(const PointerScreenYOverride&) = delete;

  private:
    std::function<int()> previous_;
};

}  // namespace vantrel
