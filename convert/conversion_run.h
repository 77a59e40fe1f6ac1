#pragma once

namespace vantrel {

class Prompts;
class RunWindow;

// "Start Converting": converts every listed file, in list order, with the carried converter,
// then says "Done." with what became of the files. A second start while one runs is ignored.
// Failures are reported under the main window's procedure.
class ConversionRun {
  public:
    void Run(RunWindow& window, Prompts& prompts);

    // True from an accepted start until the run leaves.
    bool IsConverting() const { return isConverting_; }

    // Asks the run under way to start no further file. The converters already running finish
    // their files, and the run then ends as usual; `withoutResult` leaves out the result box
    // (the window is closing).
    void Stop(bool withoutResult = false);
    bool StopAsked() const { return stopAsked_; }

  private:
    bool isConverting_ = false;
    bool stopAsked_ = false;
    bool withoutResult_ = false;
};

}  // namespace vantrel
