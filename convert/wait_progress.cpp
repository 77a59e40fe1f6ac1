#include "convert/wait_progress.h"

#include <cmath>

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

QString WaitText(const QString& caption, int tick) {
    QString text = caption;
    if (!caption.isEmpty()) {
        text += QStringLiteral(", ");
    }
    return text + QStringLiteral("Please wait.. ") + QString::number(tick - kTicksBeforeCounter);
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

}  // namespace vantrel
