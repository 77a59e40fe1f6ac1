#include "safe_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "crash_guard.h"
#include "error.h"
#include "numbered_name.h"
#include "publish.h"

namespace vantrel {

std::string folderOf(const std::string& path) {
    // "\" is an ordinary character in a name here.
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool pathExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

SafeOutput::SafeOutput(std::string finalPath, Existing existing)
    : finalPath_(std::move(finalPath)), existing_(existing) {
    struct stat st {};
    if (::lstat(finalPath_.c_str(), &st) == 0) {
        if (existing_ == Existing::Refuse) {
            taken();
        }
        if (existing_ == Existing::Replace && S_ISDIR(st.st_mode)) {
            fail(std::strerror(EISDIR));
        }
    }
    const std::string folder = folderOf(finalPath_);
    int fd = openUnnamed(folder, true);
    if (fd < 0) {
        std::string pattern = folder + "/.vantrel-convert-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        // An interrupt between creating the file and registering it would leave it behind.
        const crash_guard::InterruptsHeld held;
        fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0) {
            throwIfOutOfMemory(errno);
            fail(std::strerror(errno));
        }
        tempPath_ = name.data();
        crash_guard::setTemporaryFile(tempPath_.c_str());
        // mkostemp makes the file private; give it the permissions a plain create would.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    // Readable too: the gain map's index is found and filled in once both images are written.
    file_.reset(::fdopen(fd, "w+b"));
    if (!file_) {
        const int err = errno;
        ::close(fd);
        discard();
        throwIfOutOfMemory(err);
        fail(std::strerror(err));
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

void SafeOutput::applyTime() {
    // By descriptor: the sandbox refuses changing times by name.
    const timespec times[2] = {
        {0, UTIME_OMIT},
        {static_cast<time_t>(time_->seconds), static_cast<long>(time_->nanoseconds)}};
    if (::futimens(::fileno(file_.get()), times) != 0) {
        const int err = errno;
        discard();
        fail(std::strerror(err));
    }
}

Written SafeOutput::commit() {
    // The first failure's reason is reported; errno is read only right after a call failed.
    std::FILE* f = file_.get();
    int err = flushFailure(f);
    if (err == 0 && ::fsync(::fileno(f)) != 0) {
        err = errno;
    }
    if (err != 0) {
        discard();
        fail(std::strerror(err));
    }
    if (time_) {
        applyTime();
    }
    const bool unnamed = tempPath_.empty();
    if (!unnamed && std::fclose(file_.release()) != 0) {
        err = errno;
        discard();
        fail(std::strerror(err));
    }
    // Linked while still open: closing an unnamed file would delete it.
    const auto publish = [&](const std::string& name) {
        return unnamed ? linkUnnamed(::fileno(file_.get()), name) : moveNoReplace(tempPath_, name);
    };
    Written written{finalPath_, false};
    Published result = publish(finalPath_);
    for (int n = 2;
         result == Published::Exists && existing_ == Existing::KeepBoth && n <= kMaxNumbered; ++n) {
        written.path = numberedName(finalPath_, n);
        result = publish(written.path);
    }
    if (result == Published::Exists && existing_ == Existing::Replace) {
        written.replaced = true;
        if (unnamed) {
            result = linkUnnamedReplacing(::fileno(file_.get()), folderOf(finalPath_), finalPath_);
        } else {
            result = ::rename(tempPath_.c_str(), finalPath_.c_str()) == 0 ? Published::Done
                                                                          : Published::Failed;
        }
    }
    err = errno;
    if (unnamed && std::fclose(file_.release()) != 0 && result == Published::Done) {
        err = errno;
        ::unlink(written.path.c_str());
        result = Published::Failed;
    }
    switch (result) {
        case Published::Done:
            committed_ = true;
            crash_guard::setTemporaryFile(nullptr);
            return written;
        case Published::Exists:
            discard();
            taken();
        case Published::Failed:
            break;
    }
    discard();
    fail(std::strerror(err));
}

}  // namespace vantrel
