#pragma once

#include <QByteArray>
#include <QString>

#include "convert/carried_converter.h"

namespace vantrel {

// The converter a run starts, chosen once before the first file: the carried copy in the
// temporary folder; when that cannot run (a temporary folder mounted without the right to run
// programs, as hardened machines have it), a copy in a private folder in the user's cache
// folder; then the converter installed beside the program. Each is tried by starting it.
class RunnableConverter {
  public:
    // `copy` is the run's copy in the temporary folder (it may have failed to be written);
    // `carried` the carried converter's bytes (empty when they could not be loaded).
    void Find(const ConverterCopy& copy, const QByteArray& carried, const QString& programFolder);

    // The program to start; empty when none can run.
    QString Program() const { return program_; }
    // When none can run: one plain message naming each place tried and why it failed.
    QString Refusal() const { return refusal_; }
    // Where the converter's message goes: in the temporary folder, or else in the cache folder.
    QString ErrorFilePath() const { return errorFile_; }

    // Removes the copy in the cache folder; failures are ignored.
    void Remove() { cacheCopy_.Remove(); }

  private:
    ConverterCopy cacheCopy_;
    QString program_;
    QString refusal_;
    QString errorFile_;
};

// The installed converter's name beside the program.
QString InstalledConverterPath(const QString& programFolder);

}  // namespace vantrel
