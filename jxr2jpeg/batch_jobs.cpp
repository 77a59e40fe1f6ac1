/*
 * Works out how many conversions run at once: convertersFor is given the processor cores, the free
 * memory and a cap parsed from VANTREL_JOBS.
 */
#include "batch_jobs.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "machine.h"

namespace vantrel {

std::optional<int> converterCap(const char* jobs) {
    if (jobs == nullptr) {
        return std::nullopt;
    }
    std::string_view text(jobs);
    // Surrounding spaces are trimmed, so " 4 " gives 4.
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "", "4x", "0", "-2", a leading '+' and values beyond int all give no cap.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < 1) {
        return std::nullopt;
    }
    return value;
}

int defaultConverters() {
    return convertersFor(processorCores(), availableMemoryBytes(),
                         converterCap(std::getenv("VANTREL_JOBS")));
}

}  // namespace vantrel
