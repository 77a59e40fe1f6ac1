#pragma once

namespace vantrel {

class Prompts;
class RunWindow;

// "Start Converting": converts every listed file, in list order, with the carried converter,
// then says "Done." (with the files that failed). A second start while one runs is ignored.
// Failures are reported under the main window's procedure.
class ConversionRun {
  public:
    void Run(RunWindow& window, Prompts& prompts);

    // True from an accepted start until the run leaves.
    bool IsConverting() const { return isConverting_; }

  private:
    bool isConverting_ = false;
};

}  // namespace vantrel
