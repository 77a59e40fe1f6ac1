#pragma once

#include <cmath>

namespace vantrel {

// Window coordinates are given in twips, 15 to a pixel at 96 dots per inch.
inline int TwipsToPixels(int twips) {
    return static_cast<int>(std::lround(twips / 15.0));
}

}  // namespace vantrel
