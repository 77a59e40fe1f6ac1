#include "base/visible_text.h"

namespace vantrel {

namespace {

// Characters a text layout treats as a line end, or whose change of direction runs on into
// the rest of the line (embeddings, overrides, isolates).
bool BreaksOrTurnsTheLine(char16_t c) {
    return c == 0x2028 || c == 0x2029 || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

QString Hex(unsigned value, int digits) {
    return QString::number(value, 16).rightJustified(digits, QLatin1Char('0')).toUpper();
}

}  // namespace

QString VisibleText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        const char16_t c = ch.unicode();
        if (ch.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += ch;
            out += text[++i];
        } else if (c == u'\n') {
            out += QStringLiteral("\\n");
        } else if (c == u'\r') {
            out += QStringLiteral("\\r");
        } else if (c == u'\t') {
            out += QStringLiteral("\\t");
        } else if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
            out += QStringLiteral("\\x") + Hex(c, 2);
        } else if (c >= 0xDC80 && c <= 0xDCFF) {
            out += QStringLiteral("\\x") + Hex(c - 0xDC00U, 2);
        } else if (ch.isSurrogate() || BreaksOrTurnsTheLine(c)) {
            out += QStringLiteral("\\u") + Hex(c, 4);
        } else {
            out += ch;
        }
    }
    return out;
}

}  // namespace vantrel
