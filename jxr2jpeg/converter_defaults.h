// Defaults that the window and vantrel-convert share.
#pragma once

namespace vantrel {

// The JPEG quality when nobody chose one: the converter's -q and the window's slider.
inline constexpr int kDefaultQuality = 85;

}  // namespace vantrel
