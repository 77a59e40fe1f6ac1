#pragma once

#include <QString>

namespace vantrel {

// The text as it may be shown on one line in any font: each character that would break the
// line, turn the direction of what follows, or show as nothing is written as an escape, "\n",
// "\r", "\t", "\xNN" for other control codes and for a lone surrogate standing for a byte
// (U+DC80 + byte), "\uXXXX" for the rest. Other text is unchanged.
QString VisibleText(const QString& text);

}  // namespace vantrel
