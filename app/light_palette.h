#pragma once

#include <QPalette>

namespace vantrel {

// The window's own colours: white behind black text, light grey button faces, white text and
// list fields, a blue selection. Every role of every group is set, so no colour of a desktop's
// dark scheme shows through and each control and state reads the same under any theme.
QPalette LightPalette();

}  // namespace vantrel
