#include "machine.h"

#include <sched.h>

#include <fstream>
#include <string>
#include <thread>

namespace vantrel {

int processorCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) {
        return CPU_COUNT(&set);
    }
    return static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
}

std::optional<std::uint64_t> availableMemoryBytes() {
    // "MemAvailable:   20893112 kB"
    std::ifstream info("/proc/meminfo");
    std::string key;
    std::uint64_t kb = 0;
    std::string unit;
    while (info >> key >> kb >> unit) {
        if (key == "MemAvailable:") {
            return kb * 1024;
        }
    }
    return std::nullopt;
}

}  // namespace vantrel
