#include "platform/file_names.h"

#include <QStringList>
#include <QUrl>

#ifdef _WIN32
#include <QDir>
#else
#include <dirent.h>
#endif

namespace vantrel {

namespace {

constexpr char16_t kEscapeBase = 0xDC00;

// A low surrogate in the escape range that does not end a surrogate pair.
bool IsEscapedByteAt(const QString& text, qsizetype i) {
    const char16_t u = text[i].unicode();
    return u >= 0xDC80 && u <= 0xDCFF && (i == 0 || !text[i - 1].isHighSurrogate());
}

bool IsContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence at `at`, or 0 when the byte there starts none.
// Overlong forms, surrogates and values above U+10FFFF are not valid.
qsizetype ValidSequenceAt(const QByteArray& bytes, qsizetype at) {
    const auto b = [&](qsizetype i) { return static_cast<unsigned char>(bytes[at + i]); };
    const qsizetype left = bytes.size() - at;
    const unsigned char lead = b(0);
    if (lead < 0x80) {
        return 1;
    }
    qsizetype length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (left < length || b(1) < low || b(1) > high) {
        return 0;
    }
    for (qsizetype i = 2; i < length; ++i) {
        if (!IsContinuation(b(i))) {
            return 0;
        }
    }
    return length;
}

}  // namespace

QString DecodeFileName(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size();) {
        const qsizetype length = ValidSequenceAt(bytes, at);
        if (length == 0) {
            out +=
                QChar(static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(bytes[at])));
            ++at;
        } else {
            out += QString::fromUtf8(bytes.constData() + at, length);
            at += length;
        }
    }
    return out;
}

QByteArray EncodeFileName(const QString& name) {
    QByteArray out;
    out.reserve(name.size());
    qsizetype runStart = 0;
    for (qsizetype i = 0; i <= name.size(); ++i) {
        if (i == name.size() || IsEscapedByteAt(name, i)) {
            out += QStringView(name).mid(runStart, i - runStart).toUtf8();
            if (i < name.size()) {
                out += static_cast<char>(name[i].unicode() - kEscapeBase);
            }
            runStart = i + 1;
        }
    }
    return out;
}

QString LocalFileOfUrl(const QUrl& url) {
    if (!url.isLocalFile()) {
        return {};
    }
    const QString local = url.toLocalFile();
#ifdef _WIN32
    // Names there are UTF-16 and never need the escape; Qt gives "/" as the separator.
    return QDir::toNativeSeparators(local);
#else
    // The path part still encoded, so bytes that are not UTF-8 come out as they were sent.
    const QByteArray encoded = url.path(QUrl::FullyEncoded).toLatin1();
    const QString exact = DecodeFileName(QByteArray::fromPercentEncoding(encoded));
    // A network path keeps what Qt makes of its host part.
    return url.host().isEmpty() ? exact : local;
#endif
}

QString ExactPathOf(const QString& qtPath) {
#ifdef _WIN32
    return qtPath;
#else
    constexpr QChar kReplacement(0xFFFD);
    if (!qtPath.contains(kReplacement)) {
        return qtPath;
    }
    const QStringList parts = qtPath.split(QLatin1Char('/'));
    QString exact = parts[0];
    for (qsizetype i = 1; i < parts.size(); ++i) {
        QString part = parts[i];
        if (part.contains(kReplacement)) {
            const QString folder = exact.isEmpty() ? QStringLiteral("/") : exact;
            QStringList matches;
            if (DIR* dir = ::opendir(EncodeFileName(folder).constData())) {
                while (const dirent* entry = ::readdir(dir)) {
                    const QByteArray name(entry->d_name);
                    if (QString::fromUtf8(name) == part) {
                        matches << DecodeFileName(name);
                    }
                }
                ::closedir(dir);
            }
            if (matches.size() == 1) {
                part = matches[0];
            }
        }
        exact += QLatin1Char('/') + part;
    }
    return exact;
#endif
}

}  // namespace vantrel
