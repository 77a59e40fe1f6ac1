#pragma once

#include <QChar>

namespace vantrel {

// Paths are handled as text in one of two styles: Windows ("\", a leading "\\" names a network
// share) and POSIX ("/", a leading run of "/" is just the root).
enum class PathStyle { Windows, Posix };

#ifdef _WIN32
inline constexpr PathStyle kNativePathStyle = PathStyle::Windows;
#else
inline constexpr PathStyle kNativePathStyle = PathStyle::Posix;
#endif

constexpr QChar SeparatorOf(PathStyle style) {
    return style == PathStyle::Windows ? QChar(u'\\') : QChar(u'/');
}

inline constexpr QChar kSeparator = SeparatorOf(kNativePathStyle);

}  // namespace vantrel
