#include "convert/converters_at_once.h"

#include <algorithm>

#include "platform/machine_capacity.h"

namespace vantrel {

int ConvertersFor(int cores, std::optional<qint64> availableBytes, std::optional<int> cap) {
    qint64 count = std::max(1, cores);
    if (availableBytes) {
        count = std::min(count, *availableBytes / kConverterPeakBytes);
    }
    if (cap) {
        count = std::min<qint64>(count, *cap);
    }
    return static_cast<int>(std::max<qint64>(1, count));
}

std::optional<int> ConverterCap(const QString& jobs) {
    bool ok = false;
    const int value = jobs.trimmed().toInt(&ok);
    if (!ok || value < 1) {
        return std::nullopt;
    }
    return value;
}

int ConvertersAtOnce() {
    return ConvertersFor(ProcessorCores(), AvailableMemoryBytes(),
                         ConverterCap(qEnvironmentVariable("VANTREL_JOBS")));
}

}  // namespace vantrel
