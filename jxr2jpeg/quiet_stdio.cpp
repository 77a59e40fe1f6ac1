#include "quiet_stdio.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace vantrel {

// Sanitizer builds keep stderr: their reports must stay visible.
#if defined(__SANITIZE_ADDRESS__)
#define VANTREL_KEEP_STDERR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VANTREL_KEEP_STDERR 1
#endif
#endif

QuietStdio::QuietStdio() {
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0) {
        return;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    savedOut_ = ::dup(1);
    ::dup2(null, 1);
#ifndef VANTREL_KEEP_STDERR
    savedErr_ = ::fcntl(2, F_DUPFD_CLOEXEC, 3);
    if (savedErr_ >= 0) {
        ::dup2(null, 2);
        messageFd_ = savedErr_;
    }
#endif
    ::close(null);
}

QuietStdio::~QuietStdio() {
    std::fflush(stdout);
    std::fflush(stderr);
    if (savedOut_ >= 0) {
        ::dup2(savedOut_, 1);
        ::close(savedOut_);
    }
    if (savedErr_ >= 0) {
        ::dup2(savedErr_, 2);
        ::close(savedErr_);
    }
}

}  // namespace vantrel
