// Writes the output through a temporary file in the destination folder and moves it into place
// without ever replacing an existing file. Until commit() succeeds, nothing appears under the
// final name, and the temporary file is removed on every failure path.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace vantrel {

// True when something (even a dangling link) already has this name.
bool pathExists(const std::string& path);

class SafeOutput {
  public:
    // Throws ConvertError: OutputExists if `finalPath` exists, OutputUnwritable if the
    // temporary file cannot be created.
    explicit SafeOutput(std::string finalPath);
    ~SafeOutput();
    SafeOutput(const SafeOutput&) = delete;
    SafeOutput& operator=(const SafeOutput&) = delete;

    std::FILE* file() const { return file_.get(); }
    const std::string& temporaryPath() const { return tempPath_; }

    // Flushes to disk and moves the file into place. Throws OutputExists if the name was taken
    // meanwhile (the other file is left alone), OutputUnwritable on any write failure.
    void commit();

    // The sentence for a write failure with the given reason.
    [[noreturn]] void fail(const std::string& reason) const;

  private:
    struct FileClose {
        void operator()(std::FILE* f) const noexcept { std::fclose(f); }
    };
    void discard() noexcept;
    [[noreturn]] void taken() const;  // the final name exists

    std::string finalPath_;
    std::string tempPath_;
    std::unique_ptr<std::FILE, FileClose> file_;
    bool committed_ = false;
};

// A nameless scratch file in `folder` (created, then unlinked at once, so nothing is ever
// left behind); it disappears when closed. Throws ConvertError(OutputUnwritable).
class ScratchFile {
  public:
    explicit ScratchFile(const std::string& folder);
    std::FILE* file() const { return file_.get(); }

  private:
    struct FileClose {
        void operator()(std::FILE* f) const noexcept { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, FileClose> file_;
};

// The folder part of a path ("." when there is none).
std::string folderOf(const std::string& path);

}  // namespace vantrel
