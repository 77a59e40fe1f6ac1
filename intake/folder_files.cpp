#include "intake/folder_files.h"

#include <QRegularExpression>
#include <algorithm>

#include "base/path_style.h"
#include "base/paths.h"
#include "intake/listing_errors.h"
#include "intake/name_order.h"
#include "platform/can_open_file.h"
#include "platform/wildcard.h"

namespace vantrel {

namespace {

// Hidden + archive and no other bit.
constexpr std::uint32_t kHiddenArchive = 34;

}  // namespace

QStringList ListFolderFiles(const QString& folder, const QString& pattern, FileSystem& fs) {
    return ListFolderFiles(folder, QStringList{pattern}, fs);
}

QStringList ListFolderFiles(const QString& folder, const QStringList& patterns, FileSystem& fs) {
    QString dir = folder;
    if (!dir.endsWith(kSeparator)) {
        dir += kSeparator;
    }
    // One search for one pattern, as the system does it; several are matched here, so a file
    // that two patterns match is listed once.
    QStringList found =
        ListFilesOrRaise(fs, dir, patterns.size() == 1 ? patterns.first() : QStringLiteral("*.*"));
    if (patterns.size() > 1) {
        found.removeIf([&](const QString& name) {
            return std::none_of(patterns.begin(), patterns.end(),
                                [&](const QString& p) { return MatchesWildcard(name, p); });
        });
    }
    SortNames(found);
    QStringList names;
    for (const QString& name : found) {
        if (CanOpenFile(dir + name)) {
            names << name;
        }
    }
    return names;
}

QStringList JpegXrPatterns() {
    QStringList patterns;
    for (const char* extension : kJpegXrExtensions) {
        patterns << QStringLiteral("*.") + QLatin1String(extension);
    }
    return patterns;
}

QStringList ExtensionPatterns(const QString& answer) {
    static const QRegularExpression kSeparators(QStringLiteral("[\\s,;]+"));
    QStringList patterns;
    for (QString extension : answer.split(kSeparators, Qt::SkipEmptyParts)) {
        if (extension.startsWith(QLatin1String("*."))) {
            extension = extension.mid(2);
        } else if (extension.startsWith(QLatin1Char('.'))) {
            extension = extension.mid(1);
        }
        const QString pattern = extension == QLatin1String("*") || extension.isEmpty()
                                    ? QStringLiteral("*.*")
                                    : QStringLiteral("*.") + extension;
        if (!patterns.contains(pattern, Qt::CaseInsensitive)) {
            patterns << pattern;
        }
    }
    return patterns;
}

QStringList ScannedRows(const QString& folderEntry, const QStringList& patterns, FileSystem& fs) {
    const QString folder = folderEntry.chopped(1);
    QStringList rows;
    for (const QString& name : ListFolderFiles(folder, patterns, fs)) {
        if (name.startsWith(QLatin1Char('~'))) {
            continue;
        }
        const QString path = folder + kSeparator + name;
        // The attributes are read only for a file that opens.
        if (CanOpenFile(path) && fs.Attributes(path) != kHiddenArchive) {
            rows << NormalizePath(path);
        }
    }
    return rows;
}

}  // namespace vantrel
