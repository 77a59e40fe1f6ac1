#include <windows.h>

#include <algorithm>
#include <thread>

#include "machine.h"

namespace vantrel {

int processorCores() {
    return static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
}

std::optional<std::uint64_t> availableMemoryBytes() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status)) {
        return std::nullopt;
    }
    return status.ullAvailPhys;
}

}  // namespace vantrel
