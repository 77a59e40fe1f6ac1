#pragma once

#include <QString>
#include <QStringList>

namespace vantrel {

// The file name the carried converter is written as: our own converter, by its own name.
#ifdef _WIN32
inline constexpr char kConverterFileName[] = "vantrel-convert.exe";
#else
inline constexpr char kConverterFileName[] = "vantrel-convert";
#endif

// Where the executable carries the converter.
inline constexpr char kCarriedConverterResource[] = ":/vantrel/vantrel-convert";

// A program and its arguments, handed to the child as a list: no shell, no joined string.
struct Command {
    QString program;
    QStringList arguments;

    bool operator==(const Command&) const = default;
};

// The output for a source: folder, separator, the source's name without its extension,
// ".jpg", normalised (so a folder ending in a separator, or a root, gives one separator).
QString OutputPathFor(const QString& folder, const QString& sourcePath);

// What the converter does when the output exists already. The run picks numbered names
// itself, so it never needs the converter's own choice of one.
enum class ExistingOutput {
    Keep,     // the file stays and the converter fails (the converter's default)
    Replace,  // "--replace": replaced only once the new JPEG is complete
};

// The converter's arguments for one file. Every JPEG gets its source's modification time
// ("--keep-date").
QStringList ConverterArguments(int quality, const QString& outputPath, const QString& sourcePath,
                               ExistingOutput existing = ExistingOutput::Keep);
Command ConverterCommand(const QString& converterPath, int quality, const QString& outputPath,
                         const QString& sourcePath, ExistingOutput existing = ExistingOutput::Keep);

}  // namespace vantrel
