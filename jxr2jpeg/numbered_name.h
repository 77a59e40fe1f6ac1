// "NAME (2).jpg", "NAME (3).jpg"…: the names an output takes when its own is taken, as the
// window numbers them.
#pragma once

#include <string>

namespace vantrel {

// `path` with " (n)" before the extension of its last part (n >= 2); a name without an
// extension, or one whose only dot leads it, gets the number at its end.
std::string numberedName(const std::string& path, int n);

// How many numbers are tried before the name counts as taken.
inline constexpr int kMaxNumbered = 9999;

}  // namespace vantrel
