#include "convert/file_conversion.h"

#include "common/file_helpers.h"
#include "convert/wait_progress.h"

namespace vantrel {

FileConversion::FileConversion(QString errorFile, QString outputPath)
    : child_(std::move(errorFile)), outputPath_(std::move(outputPath)) {}

void FileConversion::Start(const Command& command) {
    startFailure_ = StartChild(child_, command, kWindowHidden);
}

bool FileConversion::Running() {
    return child_.Started() && !child_.WaitForEnd(0);
}

void FileConversion::Wait(const WaitTick& tick, const WaitMeanwhile& meanwhile) {
    if (startFailure_ == 0 && child_.Started()) {
        WaitForChild(child_, tick, meanwhile);
    }
}

FileOutcome FileConversion::Finish(const WaitTick& tick, const WaitMeanwhile& meanwhile) {
    FileOutcome outcome;
    outcome.exitStatus = startFailure_ != 0 ? startFailure_ : WaitForChild(child_, tick, meanwhile);
    outcome.started = child_.Started();
    outcome.crashed = child_.Crashed();
    if (outcome.started && outcome.exitStatus != 0) {
        outcome.errorOutput = child_.ErrorOutput();
    }
    outcome.outputPresent = !outputPath_.isEmpty() && FileExists(outputPath_);
    return outcome;
}

}  // namespace vantrel
