#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "quiet_stdio.h"

namespace vantrel {

QuietStdio::QuietStdio() {
    const int null = _open("NUL", _O_WRONLY | _O_BINARY);
    if (null < 0) {
        return;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    savedOut_ = _dup(1);
    if (savedOut_ >= 0) {
        _setmode(savedOut_, _O_BINARY);
    }
    _dup2(null, 1);
    savedErr_ = _dup(2);
    if (savedErr_ >= 0) {
        _setmode(savedErr_, _O_BINARY);
        _dup2(null, 2);
        messageFd_ = savedErr_;
    }
    _close(null);
}

QuietStdio::~QuietStdio() {
    std::fflush(stdout);
    std::fflush(stderr);
    if (savedOut_ >= 0) {
        _dup2(savedOut_, 1);
        _close(savedOut_);
    }
    if (savedErr_ >= 0) {
        _dup2(savedErr_, 2);
        _close(savedErr_);
    }
}

}  // namespace vantrel
