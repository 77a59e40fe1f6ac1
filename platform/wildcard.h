#pragma once

#include <QString>

namespace vantrel {

// Wildcard matching as the system's directory search does it: "*" any run, "?" one character,
// letter case ignored, and a trailing ".*" also matches names without a dot ("*.*" matches
// every name).
bool MatchesWildcard(const QString& name, const QString& pattern);

}  // namespace vantrel
