#pragma once

// Windows only: a kernel handle closed when its owner goes.

#include <windows.h>

#include <memory>

namespace vantrel {

struct HandleCloser {
    void operator()(HANDLE h) const { CloseHandle(h); }
};

using UniqueHandle = std::unique_ptr<void, HandleCloser>;

// Owns `h`; empty for both of the system's "no handle" values.
inline UniqueHandle OwnHandle(HANDLE h) {
    return UniqueHandle(h == INVALID_HANDLE_VALUE ? nullptr : h);
}

}  // namespace vantrel
