#include "platform/long_path.h"

#ifdef _WIN32
#include <windows.h>

#include <QDir>
#endif

namespace vantrel {

namespace {

// Below this a plain path works for every call, making folders included.
constexpr qsizetype kLongFrom = 260 - 12;

}  // namespace

QString ExtendedLengthForm(const QString& fullPath) {
    if (fullPath.size() < kLongFrom || fullPath.startsWith(QLatin1String("\\\\?\\")) ||
        fullPath.startsWith(QLatin1String("\\\\.\\"))) {
        return fullPath;
    }
    if (fullPath.startsWith(QLatin1String("\\\\"))) {
        return QLatin1String("\\\\?\\UNC\\") + fullPath.mid(2);
    }
    return QLatin1String("\\\\?\\") + fullPath;
}

#ifdef _WIN32

std::wstring LongPathForSystem(const QString& path) {
    if (path.isEmpty() || path.contains(QChar(0))) {
        return {};
    }
    const QString native = QDir::toNativeSeparators(path);
    if (native.startsWith(QLatin1String("\\\\?\\"))) {
        return native.toStdWString();
    }
    // The same resolution the system applies to a plain path, at any length.
    const auto* in = reinterpret_cast<const wchar_t*>(native.utf16());
    const DWORD needed = GetFullPathNameW(in, 0, nullptr, nullptr);
    if (needed == 0) {
        return native.toStdWString();  // the call itself will say what is wrong
    }
    std::wstring full(needed, L'\0');
    const DWORD length = GetFullPathNameW(in, needed, full.data(), nullptr);
    if (length == 0 || length >= needed) {
        return native.toStdWString();
    }
    full.resize(length);
    if (full.size() < static_cast<std::size_t>(kLongFrom)) {
        return native.toStdWString();
    }
    return ExtendedLengthForm(FromSystemText(full)).toStdWString();
}

QString FromSystemText(std::wstring_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

#endif

}  // namespace vantrel
