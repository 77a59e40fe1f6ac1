#include "publish.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <string>

#include "crash_guard.h"

namespace vantrel {

namespace {

Published afterFailure() {
    return errno == EEXIST ? Published::Exists : Published::Failed;
}

// The file system can neither rename without replacing nor link (exFAT through FUSE, some
// shares): the final name is reserved with an exclusive create, then the finished file is
// renamed over that reservation at once. Only a kill in between leaves an empty final name.
Published reserveAndRename(const std::string& from, const std::string& to) {
    const crash_guard::InterruptsHeld held;
    const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        return afterFailure();
    }
    ::close(fd);
    if (::rename(from.c_str(), to.c_str()) == 0) {
        return Published::Done;
    }
    const int err = errno;
    ::unlink(to.c_str());
    errno = err;
    return Published::Failed;
}

bool cannotDo(int err) {
    return err == EINVAL || err == ENOSYS || err == ENOTSUP || err == EOPNOTSUPP || err == EPERM ||
           err == EMLINK;
}

}  // namespace

Published linkUnnamed(int fd, const std::string& to) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        return Published::Done;
    }
    if (errno == ENOENT && ::access("/proc/self/fd", F_OK) != 0) {
        // No /proc: the direct form, which needs a privilege most users lack.
        if (::linkat(fd, "", AT_FDCWD, to.c_str(), AT_EMPTY_PATH) == 0) {
            return Published::Done;
        }
    }
    return afterFailure();
}

Published moveNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return Published::Done;
    }
    if (!cannotDo(errno)) {
        return afterFailure();
    }
    // A hard link fails on an existing name.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return Published::Done;
    }
    if (!cannotDo(errno)) {
        return afterFailure();
    }
    return reserveAndRename(from, to);
}

Published linkUnnamedReplacing(int fd, const std::string& folder, const std::string& to) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string temporary = folder + "/.vantrel-convert-" + std::to_string(::getpid()) +
                                      "-" + std::to_string(now.tv_nsec) + "-" +
                                      std::to_string(attempt);
        // The temporary name is removed on an interrupt from the moment it exists.
        const crash_guard::InterruptsHeld held;
        const Published linked = linkUnnamed(fd, temporary);
        if (linked == Published::Exists) {
            continue;
        }
        if (linked == Published::Failed) {
            return linked;
        }
        crash_guard::setTemporaryFile(temporary.c_str());
        const bool renamed = ::rename(temporary.c_str(), to.c_str()) == 0;
        const int err = errno;
        if (!renamed) {
            ::unlink(temporary.c_str());
        }
        crash_guard::setTemporaryFile(nullptr);
        errno = err;
        return renamed ? Published::Done : Published::Failed;
    }
    errno = EEXIST;
    return Published::Failed;
}

}  // namespace vantrel
