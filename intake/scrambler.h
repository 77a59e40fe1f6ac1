#pragma once

#include <QString>

namespace vantrel {

// The key of the sample record.
inline constexpr char kSampleKey[] = "ravelkin";

// Adds the key's codes to the text's codes (8-bit codes, wrapping above 255 by 255), one key
// character per text character, the key starting again after its last character. The result
// has the length of the input; UnscrambleText undoes it for every code from 1 to 255. Both
// yield to the message loop once per character.
QString ScrambleText(const QString& text, const QString& key);
QString UnscrambleText(const QString& text, const QString& key);

// A path as 8-bit text: one character per byte of its UTF-8 form, so any path survives the
// scrambler.
QString ByteTextOf(const QString& path);

// The reverse: the bytes read as UTF-8, or as the 8-bit code page when they are not valid
// UTF-8 (a record written one code per character).
QString PathOfByteText(const QString& byteText);

}  // namespace vantrel
