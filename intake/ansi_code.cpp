#include "intake/ansi_code.h"

#include <array>

namespace vantrel {

namespace {

constexpr int kQuestionMark = 63;

// Codes 128..159; the rest of the page is Latin-1.
constexpr std::array<char16_t, 32> kHighControls = {
    u'\u20AC', u'\u0081', u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
    u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', u'\u008D', u'\u017D', u'\u008F',
    u'\u0090', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',
    u'\u02DC', u'\u2122', u'\u0161', u'\u203A', u'\u0153', u'\u009D', u'\u017E', u'\u0178'};

}  // namespace

int AnsiCodeOf(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
        return u;
    }
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == u) {
            return 0x80 + static_cast<int>(i);
        }
    }
    return kQuestionMark;
}

QChar CharOfAnsiCode(int code) {
    if (code >= 0x80 && code < 0xA0) {
        return QChar(kHighControls[static_cast<std::size_t>(code - 0x80)]);
    }
    return QChar(static_cast<char16_t>(code & 0xFF));
}

}  // namespace vantrel
