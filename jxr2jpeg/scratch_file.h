// Nameless files: the scratch files of a conversion, and the unnamed output that is given its
// name only when complete. Nothing made here can outlive the process under any name.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace vantrel {

struct FileClose {
    void operator()(std::FILE* f) const noexcept { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileClose>;

// A descriptor for a file without a name in `folder` (Linux O_TMPFILE), or -1 with errno set
// when the file system cannot make one.
int openUnnamed(const std::string& folder, bool readable);

// A scratch file in `folder` (the system's temporary folder when empty) that has no name from
// the start where the file system allows it, and is unlinked at once otherwise; it disappears
// when closed. Throws ConvertError(OutputUnwritable).
class ScratchFile {
  public:
    explicit ScratchFile(const std::string& folder);
    std::FILE* file() const { return file_.get(); }

  private:
    FilePtr file_;
};

}  // namespace vantrel
