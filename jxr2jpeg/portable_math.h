#pragma once

#include <cmath>

// The C runtimes of Linux and Windows round float logarithms and powers differently in the last
// place, which moved gain-map codes by one between the two. Worked in double and rounded once,
// the results (and so the JPEGs) are the same on both. Used for tables and per-picture values,
// never per pixel.
namespace vantrel {

inline float Log2(float x) {
    return static_cast<float>(std::log2(static_cast<double>(x)));
}

inline float Exp2(float x) {
    return static_cast<float>(std::exp2(static_cast<double>(x)));
}

inline float Log1p(float x) {
    return static_cast<float>(std::log1p(static_cast<double>(x)));
}

inline float Pow(float x, float y) {
    return static_cast<float>(std::pow(static_cast<double>(x), static_cast<double>(y)));
}

}  // namespace vantrel
