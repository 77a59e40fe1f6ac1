#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace vantrel {

// A text's width in the caller's unit: pixels of a font on screen, or characters in a test.
using TextWidth = std::function<int(const QString&)>;

// Room for one line of text: its width, and how wide a text is, in the same unit.
struct TextRoom {
    int width = 0;
    TextWidth widthOf;
};

// What stands for the part of a text that is left out.
inline constexpr char16_t kEllipsis = u'\u2026';

// The text with its middle left out, as much of both ends kept as fits the width; the text
// unchanged when it fits. A surrogate pair is never split.
QString ShortenInMiddle(const QString& text, int width, const TextWidth& widthOf);

// Each text shortened in the middle to fit the width, so that texts that differ still differ
// when shortened: where the plain shortening would make two alike, the part that tells them
// apart is kept instead, and as a last resort a number " (2)", " (3)" ... is added.
QStringList ShortenDistinct(const QStringList& texts, int width, const TextWidth& widthOf);
// The same with a width of its own for each text; a text that stands more than once is
// shortened alike everywhere, to the narrowest of its widths.
QStringList ShortenDistinct(const QStringList& texts, const QList<int>& widths,
                            const TextWidth& widthOf);

}  // namespace vantrel
