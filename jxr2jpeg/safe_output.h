// Writes the output so that nothing appears under the final name until the picture is
// complete, nothing is left behind on any failure or signal, and an existing file is never
// replaced unless asked: then the old file stays whole until the new one takes its name in one
// step. On Linux the file has no name at all until it is finished (O_TMPFILE); where the
// file system cannot do that, a named temporary file in the destination folder stands in.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "input_file.h"
#include "scratch_file.h"

namespace vantrel {

// True when something (even a dangling link) already has this name.
bool pathExists(const std::string& path);

// What becomes of a file that already has the output's name.
enum class Existing {
    Refuse,    // it stays, and the conversion fails with OutputExists
    Replace,   // the new file takes its place in one step
    KeepBoth,  // it stays, and the new file takes the first free numbered name
};

// Where the finished file went.
struct Written {
    std::string path;
    bool replaced = false;  // a file of that name was replaced
};

class SafeOutput {
  public:
    // Throws ConvertError: OutputExists if `finalPath` exists and is to be refused,
    // OutputUnwritable if the file cannot be created.
    explicit SafeOutput(std::string finalPath, Existing existing = Existing::Refuse);
    ~SafeOutput();
    SafeOutput(const SafeOutput&) = delete;
    SafeOutput& operator=(const SafeOutput&) = delete;

    std::FILE* file() const { return file_.get(); }

    // The finished file gets this modification time.
    void keepTime(const FileTime& time) { time_ = time; }

    // Flushes to disk and gives the file its name. Throws OutputExists if the name was taken
    // meanwhile and is to be refused (the other file is left alone), OutputUnwritable on any
    // write failure.
    Written commit();

    // The sentence for a write failure with the given reason.
    [[noreturn]] void fail(const std::string& reason) const;

  private:
    void discard() noexcept;
    [[noreturn]] void taken() const;  // the final name exists
    void applyTime();                 // throws OutputUnwritable

    std::string finalPath_;
    Existing existing_;
    std::optional<FileTime> time_;
    std::string tempPath_;  // empty while the file has no name
    FilePtr file_;
    bool committed_ = false;
};

// errno's reason why the buffered part of `f` could not be written (EIO when the stream knows
// none), or 0.
int flushFailure(std::FILE* f);

// The folder part of a path ("." when there is none).
std::string folderOf(const std::string& path);

}  // namespace vantrel
