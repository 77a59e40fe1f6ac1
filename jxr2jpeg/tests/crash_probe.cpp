// Faults on purpose under the converter's crash guard and in its sandbox, the way a fault inside
// jxrlib does, while the output is being written:
//
//   vantrel-crash-probe OUTPUT access|thread|abort|memory
//
// The guard must write its one line, leave nothing behind and end with status 5; "memory" faults
// as a refused allocation nobody checked does, which the guard tells as status 8. A fault in
// jxrlib itself cannot be had on demand: where its wild reads land depends on the build.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "crash_guard.h"
#include "quiet_stdio.h"
#include "safe_output.h"
#include "sandbox.h"

namespace {

void fault(const char* kind) {
    if (std::strcmp(kind, "abort") == 0) {
        std::abort();  // what a failed assertion does
    }
    // An address no program owns, read through a pointer the compiler cannot see through.
    volatile std::uintptr_t address = 16;
    std::printf("%d\n", *reinterpret_cast<volatile int*>(address));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        return 2;
    }
    const vantrel::QuietStdio quiet;
    vantrel::crash_guard::install("probe: crashed\n", quiet.messageFd(), "probe: out of memory\n");
    // Where the converter stands when it decodes.
    vantrel::enterSandbox({vantrel::folderOf(argv[1])});
    vantrel::SafeOutput output(argv[1]);
    std::fputs("the first part of a picture", output.file());
    std::fflush(output.file());
    if (std::strcmp(argv[2], "thread") == 0) {
        // The decoder runs on a thread of its own.
        std::thread decoder([] { fault("access"); });
        decoder.join();
    } else if (std::strcmp(argv[2], "memory") == 0) {
        errno = ENOMEM;  // what a refused allocation leaves behind
        fault("access");
    } else {
        fault(argv[2]);
    }
    return 0;
}
