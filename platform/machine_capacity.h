#pragma once

#include <QtGlobal>
#include <optional>

namespace vantrel {

// Processor cores this program may run on (at least 1).
int ProcessorCores();

// Memory the system can hand out now without swapping, in bytes; empty when the platform
// does not tell.
std::optional<qint64> AvailableMemoryBytes();

}  // namespace vantrel
