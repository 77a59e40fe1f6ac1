#include "convert/wait_progress.h"

#include <cmath>

#include "convert/progress_display.h"
#include "platform/yield.h"

namespace vantrel {

int SettleWindowMode(std::optional<int> mode) {
    if (!mode || *mode < kWindowHidden || *mode > kWindowMinimisedNoFocus) {
        return kWindowMinimisedNoFocus;
    }
    return *mode;
}

int RoundHalfEven(double value) {
    const double below = std::floor(value);
    const double fraction = value - below;
    double result = below + 1.0;
    if (fraction < 0.5 || (fraction == 0.5 && std::fmod(below, 2.0) == 0.0)) {
        result = below;
    }
    return static_cast<int>(result);
}

int ProgressValue(int row, int rowCount) {
    if (rowCount <= 0) {
        return 0;
    }
    return RoundHalfEven(static_cast<double>(row) / rowCount * 100.0);
}

namespace {

constexpr QLatin1StringView kProcessing("Processing: ");
constexpr QLatin1StringView kCounterJoin(", ");
constexpr QLatin1StringView kPleaseWait("Please wait.. ");

}  // namespace

QString ProcessingText(const QString& fileName) {
    return QString(kProcessing) + fileName;
}

QString WaitText(const QString& caption, int tick) {
    QString text = caption;
    if (!caption.isEmpty()) {
        text += kCounterJoin;
    }
    return text + QString(kPleaseWait) + QString::number(tick - kTicksBeforeCounter);
}

ProgressTextParts SplitProgressText(const QString& text) {
    ProgressTextParts parts{{}, text, {}};
    // The counter: "Please wait.. " and digits at the very end, after ", " unless alone.
    qsizetype digits = text.size();
    while (digits > 0 && text[digits - 1].isDigit()) {
        --digits;
    }
    const qsizetype wait = digits - kPleaseWait.size();
    if (digits < text.size() && wait >= 0 && QStringView(text).mid(wait).startsWith(kPleaseWait)) {
        qsizetype from = wait;
        if (wait >= kCounterJoin.size() &&
            QStringView(text).mid(wait - kCounterJoin.size()).startsWith(kCounterJoin)) {
            from -= kCounterJoin.size();
        }
        if (from == 0 || from < wait) {
            parts.counter = text.mid(from);
            parts.name = text.left(from);
        }
    }
    if (parts.name.startsWith(kProcessing)) {
        parts.lead = QString(kProcessing);
        parts.name = parts.name.mid(kProcessing.size());
    }
    return parts;
}

std::optional<int> CreepValue(int tick, int startValue, int fileCount) {
    const int past = tick - kTicksBeforeCounter;
    if (past < 0 || past % kTicksPerCreep != 0 || fileCount <= 0) {
        return std::nullopt;
    }
    const double share = 100.0 / fileCount;
    const int step = RoundHalfEven(share / 10.0);
    const int limit = RoundHalfEven(share + startValue - step);
    const double candidate = static_cast<double>(past / kTicksPerCreep) * step + startValue;
    return candidate < limit ? static_cast<int>(candidate) : limit;
}

WaitProgress::WaitProgress(ProgressDisplay& display, QString caption, int startValue, int fileCount)
    : display_(display),
      caption_(std::move(caption)),
      startValue_(startValue),
      fileCount_(fileCount) {}

void WaitProgress::Tick(int cycle) {
    if (cycle < kTicksBeforeCounter) {
        return;
    }
    YieldToMessageLoop();
    display_.SetText(WaitText(caption_, cycle));
    if (const auto value = CreepValue(cycle, startValue_, fileCount_)) {
        display_.setValue(*value);
    }
    YieldToMessageLoop();
}

std::function<void(int)> WaitProgress::Ticks() {
    return [this](int cycle) { Tick(cycle); };
}

void WaitProgress::Finish() {
    display_.SetText(caption_.isEmpty() ? QStringLiteral("Progress Bar") : caption_);
}

}  // namespace vantrel
