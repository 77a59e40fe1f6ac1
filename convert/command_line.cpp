#include "convert/command_line.h"

#include "base/path_style.h"
#include "base/paths.h"

namespace vantrel {

QString OutputPathFor(const QString& folder, const QString& sourcePath) {
    return NormalizePath(folder + kSeparator + StripExtension(FileNameOf(sourcePath)) +
                         QStringLiteral(".jpg"));
}

QStringList ConverterArguments(int quality, const QString& outputPath, const QString& sourcePath,
                               ExistingOutput existing) {
    QStringList args{QStringLiteral("-q"), QString::number(quality), QStringLiteral("-out"),
                     QStringLiteral("jpeg"), QStringLiteral("-truecolors")};
    if (existing == ExistingOutput::Replace) {
        args << QStringLiteral("--replace");
    }
    args << QStringLiteral("--keep-date") << QStringLiteral("-o") << outputPath << sourcePath;
    return args;
}

Command ConverterCommand(const QString& converterPath, int quality, const QString& outputPath,
                         const QString& sourcePath, ExistingOutput existing) {
    return {converterPath, ConverterArguments(quality, outputPath, sourcePath, existing)};
}

}  // namespace vantrel
