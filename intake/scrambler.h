#pragma once

#include <QString>
#include <functional>

namespace vantrel {

// The key of the sample record.
inline constexpr char kSampleKey[] = "ravelkin";

// Adds the key's codes to the text's codes (8-bit codes, wrapping above 255 by 255), one key
// character per text character, the key starting again after its last character. The result
// has the length of the input; UnscrambleText undoes it for every code from 1 to 255. Both
// yield to the message loop once per character.
QString ScrambleText(const QString& text, const QString& key);
QString UnscrambleText(const QString& text, const QString& key);

// A path as 8-bit text: one character per byte of the path as the system names it (UTF-8,
// and the bytes of a name that is not UTF-8, file_names.h), so any path survives the
// scrambler.
QString ByteTextOf(const QString& path);

// The reverse, for one path: the bytes read as UTF-8. Bytes that are not valid UTF-8 are either
// a name's own bytes or a record written one code per character in the 8-bit code page; they
// are taken as the name's bytes when `isFile` finds a file by them, else in the code page.
QString PathOfByteText(const QString& byteText, const std::function<bool(const QString&)>& isFile);

}  // namespace vantrel
