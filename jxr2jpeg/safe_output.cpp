#include "safe_output.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "crash_guard.h"
#include "error.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vantrel {
namespace {

enum class MoveResult { Moved, Exists, Failed };

#ifdef _WIN32
MoveResult moveNoReplace(const std::string& from, const std::string& to) {
    // Without MOVEFILE_REPLACE_EXISTING the move fails when the target exists.
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) {
        return MoveResult::Moved;
    }
    const DWORD err = GetLastError();
    return err == ERROR_ALREADY_EXISTS || err == ERROR_FILE_EXISTS ? MoveResult::Exists
                                                                   : MoveResult::Failed;
}
#else
MoveResult moveNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return MoveResult::Moved;
    }
    if (errno == EEXIST) {
        return MoveResult::Exists;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
        return MoveResult::Failed;
    }
    // The filesystem cannot rename without replacing: a hard link fails on an existing name.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return MoveResult::Moved;
    }
    return errno == EEXIST ? MoveResult::Exists : MoveResult::Failed;
}
#endif

}  // namespace

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

ScratchFile::ScratchFile(const std::string& folder) {
#ifdef _WIN32
    file_.reset(std::tmpfile());
#else
    std::string pattern =
        (folder.empty() ? std::string("/tmp") : folder) + "/.vantrel-scratch-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = -1;
    {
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
#endif
    if (!file_) {
        throw ConvertError(ExitCode::OutputUnwritable, std::strerror(errno));
    }
}

bool pathExists(const std::string& path) {
#ifdef _WIN32
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
#else
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
#endif
}

SafeOutput::SafeOutput(std::string finalPath) : finalPath_(std::move(finalPath)) {
    if (pathExists(finalPath_)) {
        taken();
    }
    std::string pattern = folderOf(finalPath_) + "/.vantrel-convert-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = -1;
    {
        // An interrupt between creating the file and registering it would leave it behind.
        const crash_guard::InterruptsHeld held;
#ifdef _WIN32
        if (_mktemp_s(name.data(), name.size()) == 0) {
            fd = _open(name.data(), _O_CREAT | _O_EXCL | _O_RDWR | _O_BINARY, 0666);
        }
#else
        fd = ::mkostemp(name.data(), O_CLOEXEC);
#endif
        if (fd < 0) {
            fail(std::strerror(errno));
        }
        tempPath_ = name.data();
        crash_guard::setTemporaryFile(tempPath_.c_str());
    }
#ifndef _WIN32
    // mkostemp makes the file private; give it the permissions a plain create would.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    // Readable too: the gain map's index is found and filled in once both images are written.
    file_.reset(::fdopen(fd, "w+b"));
#else
    file_.reset(_fdopen(fd, "w+b"));
#endif
    if (!file_) {
        const int err = errno;
        discard();
        fail(std::strerror(err));
    }
}

SafeOutput::~SafeOutput() {
    if (!committed_) {
        discard();
    }
}

void SafeOutput::discard() noexcept {
    file_.reset();
    if (!tempPath_.empty()) {
        std::remove(tempPath_.c_str());
        tempPath_.clear();
    }
    crash_guard::setTemporaryFile(nullptr);
}

void SafeOutput::fail(const std::string& reason) const {
    throw ConvertError(ExitCode::OutputUnwritable,
                       "the output file " + finalPath_ + " cannot be written (" + reason + ")");
}

void SafeOutput::taken() const {
    throw ConvertError(ExitCode::OutputExists,
                       "the output file " + finalPath_ + " already exists and was left as it is");
}

void SafeOutput::commit() {
    // The first failure's reason is reported; errno is read only right after a call failed.
    std::FILE* f = file_.release();
    int err = 0;
    errno = 0;
    if (std::fflush(f) != 0 || std::ferror(f) != 0) {
        err = errno != 0 ? errno : EIO;
    }
#ifndef _WIN32
    if (err == 0 && ::fsync(::fileno(f)) != 0) {
        err = errno;
    }
#endif
    if (std::fclose(f) != 0 && err == 0) {
        err = errno;
    }
    if (err != 0) {
        discard();
        fail(std::strerror(err));
    }
    switch (moveNoReplace(tempPath_, finalPath_)) {
        case MoveResult::Moved:
            committed_ = true;
            crash_guard::setTemporaryFile(nullptr);
            return;
        case MoveResult::Exists:
            discard();
            taken();
        case MoveResult::Failed:
            err = errno;
            discard();
            fail(std::strerror(err));
    }
}

}  // namespace vantrel
