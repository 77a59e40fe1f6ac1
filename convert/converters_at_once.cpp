#include "convert/converters_at_once.h"

#include <algorithm>

#include "platform/machine_capacity.h"

namespace vantrel {

int ConvertersFor(int cores, std::optional<qint64> availableBytes, std::optional<int> cap) {
    std::optional<std::uint64_t> bytes;
    if (availableBytes) {
        bytes = static_cast<std::uint64_t>(std::max<qint64>(0, *availableBytes));
    }
    return convertersFor(cores, bytes, cap);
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
