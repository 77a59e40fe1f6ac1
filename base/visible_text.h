#pragma once

#include <QString>

namespace vantrel {

// The text as it may be shown on one line: each control character becomes a visible sign
// (U+2400 pictures for C0 and DEL, "<U+XXXX>" for the rest), and so do the characters that
// break a line or turn the direction of what follows. Other text is unchanged.
QString VisibleText(const QString& text);

}  // namespace vantrel
