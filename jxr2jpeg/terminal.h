// Whether standard error is a terminal, and how wide it is, for the progress line.
#pragma once

#include <cstddef>

namespace vantrel {

bool stderrIsTerminal();
std::size_t terminalColumns();  // 80 when the terminal does not say

}  // namespace vantrel
