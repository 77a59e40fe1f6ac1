// vantrel-convert: converts one JPEG XR file into a JPEG.
#include <string_view>
#include <vector>

#include "program.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // One heap for every thread. Otherwise each thread's first allocations try to reserve a heap
    // of its own, and under an address-space limit that attempt fails and leaves ENOMEM in errno
    // although the allocation itself succeeds; errno is what tells jxrlib's failed allocations
    // from damage (see jxr_decoder.cpp).
    mallopt(M_ARENA_MAX, 1);
#endif
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    return vantrel::runProgram(args);
}
