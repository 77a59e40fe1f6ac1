#include "numbered_name.h"

namespace vantrel {

std::string numberedName(const std::string& path, int n) {
#ifdef _WIN32
    const auto nameStart = path.find_last_of("/\\:");
#else
    const auto nameStart = path.find_last_of('/');
#endif
    const std::size_t first = nameStart == std::string::npos ? 0 : nameStart + 1;
    const auto dot = path.find_last_of('.');
    const bool hasExtension = dot != std::string::npos && dot > first;
    const std::size_t at = hasExtension ? dot : path.size();
    return path.substr(0, at) + " (" + std::to_string(n) + ")" + path.substr(at);
}

}  // namespace vantrel
