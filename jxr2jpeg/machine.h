// What the machine offers a run of many conversions: cores and available memory.
#pragma once

#include <cstdint>
#include <optional>

namespace vantrel {

// The cores this process may run on (at least 1).
int processorCores();

// Memory available to new processes without swapping, when the system says.
std::optional<std::uint64_t> availableMemoryBytes();

}  // namespace vantrel
