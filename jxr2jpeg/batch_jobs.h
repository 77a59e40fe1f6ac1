// How many conversions a run of many files keeps going at once, by the window's rule.
#pragma once

#include <optional>

#include "converter_count.h"

namespace vantrel {

// The cap that VANTREL_JOBS sets: a whole number of at least 1; anything else sets none.
std::optional<int> converterCap(const char* jobs);

// The count for this machine now.
int defaultConverters();

}  // namespace vantrel
