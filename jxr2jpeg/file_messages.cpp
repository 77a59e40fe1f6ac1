// What the input and output code of every platform says when a file fails, and the parts of
// SafeOutput that do not depend on the platform.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "error.h"
#include "input_file.h"
#include "safe_output.h"

namespace vantrel {

int fileErrno() {
#ifdef _WIN32
    // A write the system took only part of has no system error behind it, and the Windows
    // C runtime may call that EINVAL; a full disk is what makes a file write fall short.
    if (errno == EINVAL && _doserrno == 0) {
        return ENOSPC;
    }
#endif
    return errno;
}

void throwUnreadable(int err) {
    // Mapping or reading a file needs memory too.
    throwIfOutOfMemory(err);
    std::string why;
    switch (err) {
        case ENOENT:
            why = "the file does not exist";
            break;
        case EACCES:
        case EPERM:
            why = "the file cannot be opened: permission denied";
            break;
        case EISDIR:
            why = "this is a folder, not a file";
            break;
        default:
            why = std::string("the file cannot be read: ") + std::strerror(err);
            break;
    }
    throw ConvertError(ExitCode::InputUnreadable, why);
}

SafeOutput::~SafeOutput() {
    if (!committed_) {
        discard();
    }
}

int flushFailure(std::FILE* f) {
    errno = 0;
    if (std::fflush(f) != 0 || std::ferror(f) != 0) {
        const int err = fileErrno();
        return err != 0 ? err : EIO;
    }
    return 0;
}

void SafeOutput::fail(const std::string& reason) const {
    throw ConvertError(ExitCode::OutputUnwritable,
                       "the output file " + finalPath_ + " cannot be written (" + reason + ")");
}

void SafeOutput::taken() const {
    throw ConvertError(ExitCode::OutputExists,
                       "the output file " + finalPath_ + " already exists and was left as it is");
}

}  // namespace vantrel
