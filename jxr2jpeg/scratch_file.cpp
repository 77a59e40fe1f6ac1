#include "scratch_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "crash_guard.h"
#include "error.h"

namespace vantrel {

int openUnnamed(const std::string& folder, bool readable) {
#if defined(O_TMPFILE)
    // The mode passes through the umask, as for any created file.
    return ::open(folder.c_str(), O_TMPFILE | O_CLOEXEC | (readable ? O_RDWR : O_WRONLY), 0666);
#else
    (void)folder;
    (void)readable;
    errno = EOPNOTSUPP;
    return -1;
#endif
}

ScratchFile::ScratchFile(const std::string& folder) {
    const std::string where = folder.empty() ? std::string("/tmp") : folder;
    int fd = openUnnamed(where, true);
    if (fd < 0) {
        std::string pattern = where + "/.vantrel-scratch-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        // An interrupt before the unlink would leave the file behind.
        const crash_guard::InterruptsHeld held;
        fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd >= 0) {
            ::unlink(name.data());
        }
    }
    if (fd >= 0) {
        file_.reset(::fdopen(fd, "w+b"));
        if (!file_) {
            ::close(fd);
        }
    }
    if (!file_) {
        throwIfOutOfMemory(errno);
        throw ConvertError(ExitCode::OutputUnwritable, std::strerror(errno));
    }
}

}  // namespace vantrel
