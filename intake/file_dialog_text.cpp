#include "intake/file_dialog_text.h"

#include "base/paths.h"

namespace vantrel {

namespace {

constexpr QChar kNul = QChar(0);

// The folder part as the dialog gives it: without its separator unless it is a root.
QString DialogFolderOf(const QString& path, PathStyle style) {
    return WithoutTrailingSeparator(FolderOf(path, style), style);
}

// The longest folder that holds every chosen path; typed names may point elsewhere.
QString CommonFolderOf(const QStringList& chosen, PathStyle style) {
    QString folder = FolderOf(chosen.front(), style);
    for (const QString& path : chosen) {
        while (!folder.isEmpty() && !path.startsWith(folder)) {
            folder = FolderOf(folder.chopped(1), style);
        }
    }
    return folder;
}

}  // namespace

QString ExplorerFileNameText(const QStringList& chosen, PathStyle style) {
    if (chosen.isEmpty()) {
        return {};
    }
    if (chosen.size() == 1) {
        return chosen.front();
    }
    const QString folder = CommonFolderOf(chosen, style);
    QStringList parts{DialogFolderOf(folder + QLatin1Char('x'), style)};
    for (const QString& path : chosen) {
        parts << path.mid(folder.size());
    }
    return parts.join(kNul);
}

bool ExceedsFileNameBuffer(const QString& text) {
    return text.size() > kFileNameBufferSize;
}

QStringList RowsOfFileNameText(const QString& text, PathStyle style) {
    const QStringList parts = text.split(kNul);
    if (parts.size() == 1) {
        return parts;
    }
    QStringList rows;
    for (qsizetype k = 1; k < parts.size(); ++k) {
        rows << JoinPath(parts.front(), parts[k], style);
    }
    return rows;
}

QString ToolkitFilter(const QString& filter) {
    const QStringList fields = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i + 1 < fields.size(); i += 2) {
        const QString& description = fields[i];
        const QString patterns = QString(fields[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        const QString shown = QLatin1Char('(') + patterns + QLatin1Char(')');
        entries << (description.endsWith(shown) ? description : description + u' ' + shown);
    }
    return entries.join(QLatin1String(";;"));
}

}  // namespace vantrel
