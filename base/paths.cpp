#include "base/paths.h"

namespace vantrel {

namespace {

// One pass, no rescan: a run of three becomes two, a run of four becomes two.
QString CollapseDoubled(const QString& text, QChar sep) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] == sep && i + 1 < text.size() && text[i + 1] == sep) {
            ++i;
        }
    }
    return out;
}

}  // namespace

QString FileNameOf(const QString& path, PathStyle style) {
    const qsizetype last = path.lastIndexOf(SeparatorOf(style));
    return last < 0 ? path : path.mid(last + 1);
}

QString FolderOf(const QString& path, PathStyle style) {
    const qsizetype last = path.lastIndexOf(SeparatorOf(style));
    return last < 0 ? QString() : path.left(last + 1);
}

QString StripExtension(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot >= 1 ? fileName.left(dot) : fileName;
}

QString NormalizePath(const QString& path, PathStyle style) {
    const QChar sep = SeparatorOf(style);
    if (path.isEmpty() || path[0] != sep) {
        return CollapseDoubled(path, sep);
    }
    qsizetype k = 0;
    while (k < path.size() && path[k] == sep) {
        ++k;
    }
    const QString lead = style == PathStyle::Windows ? QString(2, sep) : QString(sep);
    return lead + CollapseDoubled(path.mid(k), sep);
}

QString WithoutTrailingSeparator(const QString& path, PathStyle style) {
    const QChar sep = SeparatorOf(style);
    const auto isDriveRoot = [style](const QString& p) {
        return style == PathStyle::Windows && p.size() == 3 && p[1] == QLatin1Char(':');
    };
    QString out = path;
    while (out.size() > 1 && out.endsWith(sep) && !isDriveRoot(out)) {
        out.chop(1);
    }
    return out;
}

QString JoinPath(const QString& folder, const QString& name, PathStyle style) {
    return NormalizePath(folder + SeparatorOf(style) + name, style);
}

}  // namespace vantrel
