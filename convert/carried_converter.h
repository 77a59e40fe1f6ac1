#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "platform/private_temp_folder.h"

namespace vantrel {

// The converter program carried inside the executable, byte for byte. Raises AppError when
// the build carries none.
QByteArray LoadCarriedConverter();

// The run's own copy of the converter: written into a fresh private folder, so the program
// only ever runs the file it wrote itself, and two runs never share one.
class ConverterCopy {
  public:
    // Makes the folder in `base` and writes the bytes there as an executable. Raises AppError.
    void Provide(const QByteArray& bytes, const QString& base = TemporaryFolder());

    // The copy's path; empty when no folder could be made.
    QString Path() const;
    // Where the converter's standard error goes; empty without a folder.
    QString ErrorFilePath() const;

    // Deletes the copy and its folder; failures are ignored.
    void Remove();

  private:
    std::optional<PrivateTempFolder> folder_;
};

}  // namespace vantrel
