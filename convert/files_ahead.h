#pragma once

#include <QString>
#include <deque>
#include <functional>
#include <memory>

#include "convert/command_line.h"
#include "convert/file_conversion.h"

namespace vantrel {

// One row of the run as read when its converter was about to start: a later change to the
// row or to the options leaves what is converted for it, and the name shown for it, as it was.
struct RunFile {
    explicit RunFile(int fileRow) : row(fileRow) {}

    int row;  // 1 is the first
    QString sourcePath;
    QString outputPath;
    Command command;
    bool started = false;
    std::unique_ptr<FileConversion> conversion;
};

// What FilesAhead needs of the run.
struct AheadHooks {
    // Reads the row and forms its output and command (the run's own steps).
    std::function<RunFile(int row)> read;
    // Starts the file's converter (the file counts as started from then on).
    std::function<void(RunFile&)> start;
    // Whether the file's started converter still runs.
    std::function<bool(RunFile&)> running;
};

// The files whose converters run while the run waits for the one in front. The run walks
// its rows in order; the rows after the front are read and started in order too, as long as
// fewer than `limit` converters run. A file whose output an earlier, still running converter
// writes (or reads) waits until that one ends, so the earlier row wins as it would one after
// the other. With a limit of 1 nothing is ever started ahead.
class FilesAhead {
  public:
    FilesAhead(int limit, int lastRow, AheadHooks hooks);

    // Whether files are ever started ahead of the one the run waits for.
    bool StartsAhead() const { return limit_ > 1; }

    // The file of this row if it was read ahead (started or waiting); null otherwise.
    RunFile* Find(int row);
    // The run's own file for the row it has reached, read by the run itself.
    RunFile& Adopt(RunFile file);
    // Starts the front file unless it was started ahead; nothing earlier is left in its way.
    void StartFront();
    // Starts what may start now.
    void TopUp();
    // The run is done with the front file.
    void DropFront();

  private:
    void Start(RunFile& file);
    int Running();
    bool InTheWay(const RunFile& file);

    int limit_;
    int lastRow_;
    int nextRow_ = 1;
    AheadHooks hooks_;
    std::deque<RunFile> files_;  // in row order; references stay valid as it grows
};

// Where one file's converter message goes: beside the run's own message file, named after the
// row, so converters running at once never share one.
QString MessageFileFor(const QString& runMessageFile, int row);

}  // namespace vantrel
