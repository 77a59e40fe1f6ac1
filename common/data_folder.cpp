#include "common/data_folder.h"

#include <QDir>
#include <array>

#include "base/path_style.h"

namespace vantrel {

QString DataFolderFor(const QString& programFolder, FileSystem& fs) {
    static const std::array<QString, 4> kBesideProgram = {
        QStringLiteral("HAND-M.CUR"), QStringLiteral("drag.ico"), QStringLiteral("Samples"),
        QStringLiteral("x")};
    for (const QString& name : kBesideProgram) {
        if (fs.EntryExists(programFolder + kSeparator + name)) {
            return programFolder;
        }
    }
    const QString installed = QDir::toNativeSeparators(
        QDir::cleanPath(QDir::fromNativeSeparators(programFolder) + "/../share/vantrel"));
    return fs.EntryExists(installed) ? installed : programFolder;
}

}  // namespace vantrel
