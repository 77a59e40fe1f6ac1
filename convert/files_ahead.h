#pragma once

#include <QSet>
#include <QString>
#include <functional>
#include <list>
#include <memory>
#include <optional>

#include "convert/command_line.h"
#include "convert/file_conversion.h"

namespace vantrel {

// One file of the run as read when its converter was about to start: a later change to its
// row or to the options leaves what is converted for it, and the name shown for it, as it was.
struct RunFile {
    QString sourcePath;
    // The output formed from the options until the converter starts; then the name it was
    // handed ("NAME (2).jpg" when an earlier file of the run wrote NAME.jpg).
    QString outputPath;
    QString formedOutput;  // as formed from the options, kept to tell a renamed file
    int quality = 0;
    Command command;
    QString skipReason;  // not empty: no converter was started for the file, by choice
    bool started = false;
    int number = 0;  // 1, 2, ... in the order the files started; names its message file
    std::unique_ptr<FileConversion> conversion;
};

// What FilesAhead needs of the run.
struct AheadHooks {
    // The row's text as it stands now (1 is the first row); nothing when it cannot be read.
    std::function<std::optional<QString>(int row)> text;
    // Reads the row and forms its output and command (the run's own steps).
    std::function<RunFile(int row)> read;
    // Starts the file's converter (the file counts as started from then on).
    std::function<void(RunFile&)> start;
    // Whether the file's started converter still runs.
    std::function<bool(RunFile&)> running;
};

// The files whose converters run while the run waits for the one in front. The run walks its
// rows in order; the rows after the front are read and started in order too, as long as
// fewer than `limit` converters run, each read in full just before its converter starts.
//
// Rows may be moved while converters run ahead, so a file started ahead belongs to the text
// it converts, not to a row number: the run's row of that text takes it, wherever the row
// stands by then, and a row whose text none was started for is read and started when reached
// (or ahead). So every row is converted once, as it reads when its converter starts. A text
// is started once per run: a later row of the same text is a duplicate and starts nothing.
//
// A file whose output a running converter writes (or whose source it writes) waits until that
// one ends, so the row met first wins as it would one after the other; the rows after it wait
// in line. With a limit of 1 nothing is ever started ahead.
class FilesAhead {
  public:
    FilesAhead(int limit, int lastRow, AheadHooks hooks);

    // Whether files are ever started ahead of the one the run waits for.
    bool StartsAhead() const { return limit_ > 1; }

    // The run has reached the row and read its text: the file started ahead for that text
    // becomes the front and is returned; null when there is none, and the run then reads the
    // row itself and hands it to SetFront.
    RunFile* Reach(int row, const QString& source);
    RunFile& SetFront(RunFile file);
    // Whether a file of this text was started in this run (the rows of a duplicate are left).
    bool WasStarted(const QString& source) const { return startedSources_.contains(source); }

    // A running file that writes what the front would write or read: the front starts only
    // once it has ended. Null when nothing is in its way.
    RunFile* InTheWayOfFront();
    // Starts the front unless it was started ahead.
    void StartFront();
    // Starts what may start now.
    void TopUp();
    // The run is done with the front.
    void DropFront();

    // Files started ahead that no row of the run came to: their rows were moved past the last
    // row the run converts. They are converted all the same; the run waits for them at its end.
    std::list<RunFile> TakeUnclaimed();

  private:
    void Start(RunFile& file);
    int Running();
    bool Blocks(RunFile& other, const RunFile& file);
    // The first row after the front whose text was never started and is not the front's.
    std::optional<int> NextRowToStart();

    int limit_;
    int lastRow_;
    int frontRow_ = 0;
    int startedCount_ = 0;
    AheadHooks hooks_;
    std::optional<RunFile> front_;
    std::list<RunFile> ahead_;  // in the order they started; references stay valid
    QSet<QString> startedSources_;
};

// Where one file's converter message goes: beside the run's own message file, named after the
// file's number, so converters running at once never share one.
QString MessageFileFor(const QString& runMessageFile, int number);

}  // namespace vantrel
