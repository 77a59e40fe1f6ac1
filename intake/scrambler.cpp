#include "intake/scrambler.h"

#include <QByteArray>
#include <QStringDecoder>

#include "intake/ansi_code.h"
#include "platform/file_names.h"
#include "platform/yield.h"

namespace vantrel {

namespace {

// sign is +1 to scramble and -1 to unscramble; codes stay within 1..255.
QString Shift(const QString& text, const QString& key, int sign) {
    QString out;
    out.reserve(text.size());
    qsizetype p = 0;
    for (const QChar c : text) {
        YieldToMessageLoop();
        const int t = AnsiCodeOf(c);
        const int k = key.isEmpty() ? 0 : AnsiCodeOf(key[p]);
        p = key.isEmpty() ? 0 : (p + 1) % key.size();
        int v = t + sign * k;
        if (v > 255) {
            v -= 255;
        } else if (v < 1 && sign < 0) {
            v += 255;
        }
        out += CharOfAnsiCode(v);
    }
    return out;
}

}  // namespace

QString ScrambleText(const QString& text, const QString& key) {
    return Shift(text, key, +1);
}

QString UnscrambleText(const QString& text, const QString& key) {
    return Shift(text, key, -1);
}

QString ByteTextOf(const QString& path) {
    const QByteArray bytes = EncodeFileName(path);
    QString text;
    text.reserve(bytes.size());
    for (const char b : bytes) {
        text += CharOfAnsiCode(static_cast<unsigned char>(b));
    }
    return text;
}

QString PathOfByteText(const QString& byteText, const std::function<bool(const QString&)>& isFile) {
    QByteArray bytes;
    bytes.reserve(byteText.size());
    for (const QChar c : byteText) {
        bytes += static_cast<char>(AnsiCodeOf(c));
    }
    // Stateless, so bytes cut off at the end count as an error rather than wait for more.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                    QStringConverter::Flag::ConvertInitialBom);
    QString path = utf8.decode(bytes);
    if (!utf8.hasError()) {
        return path;
    }
    if (QString exact = DecodeFileName(bytes); isFile && isFile(exact)) {
        return exact;
    }
    QString ansi;
    ansi.reserve(bytes.size());
    for (const char b : bytes) {
        ansi += CharOfAnsiCode(static_cast<unsigned char>(b));
    }
    return ansi;
}

}  // namespace vantrel
