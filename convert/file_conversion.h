#pragma once

#include <QString>

#include "convert/command_line.h"
#include "convert/result_summary.h"
#include "convert/run_and_wait.h"
#include "platform/process_runner.h"

namespace vantrel {

// One file's converter as two steps: started, and later waited for. A run may start the
// converters of several files before it waits for the first.
class FileConversion {
  public:
    // errorFile: where the converter's message goes; outputPath: the JPEG it should write.
    FileConversion(QString errorFile, QString outputPath);

    // Starts the converter, hidden. A failure is kept and told by Finish.
    void Start(const Command& command);
    bool Started() const { return child_.Started(); }
    // Whether the started converter still runs; looks without waiting.
    bool Running();

    // Waits until the converter has ended (at once when it never started).
    void Wait(const WaitTick& tick = {}, const WaitMeanwhile& meanwhile = {});

    // Waits until the converter has ended (at once when it never started) and tells how the
    // file ended. `meanwhile` runs often while it waits.
    FileOutcome Finish(const WaitTick& tick = {}, const WaitMeanwhile& meanwhile = {});

  private:
    ProcessRunner child_;
    QString outputPath_;
    int startFailure_ = 0;
};

}  // namespace vantrel
