#pragma once

#include <QChar>

namespace vantrel {

// The program's 8-bit code page is Windows-1252 on every platform. Its five unassigned codes
// (129, 141, 143, 144, 157) stand for the C1 control characters of the same value, so every
// code 0..255 maps to a character and back.

// The code of the character; 63 ("?") for a character the code page lacks.
int AnsiCodeOf(QChar c);

// The character of a code 0..255.
QChar CharOfAnsiCode(int code);

}  // namespace vantrel
