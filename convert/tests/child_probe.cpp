// The child of the process runner's tests where no POSIX shell is at hand (Windows):
//
//   child_probe exit STATUS         ends with STATUS
//   child_probe sleep MS STATUS     waits MS milliseconds, then ends with STATUS
//   child_probe crash               ends by an access fault
//   child_probe echo ARG...         writes the arguments joined by "|" and a line feed to
//                                   standard error, then ends with status 6
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

int main(int argc, char** argv) {
    if (argc < 2) {
        return 2;
    }
    const char* what = argv[1];
    if (std::strcmp(what, "exit") == 0 && argc == 3) {
        return std::atoi(argv[2]);
    }
    if (std::strcmp(what, "sleep") == 0 && argc == 4) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[2])));
        return std::atoi(argv[3]);
    }
    if (std::strcmp(what, "crash") == 0) {
#ifdef _WIN32
        // No fault box and no debugger: the fault ends the process with its code, as an
        // unattended machine has it.
        SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
        SetUnhandledExceptionFilter(
            [](EXCEPTION_POINTERS*) -> LONG { return EXCEPTION_EXECUTE_HANDLER; });
#endif
        // An address no program owns, read through a pointer the compiler cannot see through.
        volatile std::uintptr_t address = 16;
        return *reinterpret_cast<volatile int*>(address);
    }
    if (std::strcmp(what, "echo") == 0) {
#ifdef _WIN32
        _setmode(_fileno(stderr), _O_BINARY);  // the line feed as written
#endif
        for (int i = 2; i < argc; ++i) {
            std::fputs(argv[i], stderr);
            std::fputs(i + 1 < argc ? "|" : "", stderr);
        }
        std::fputs("\n", stderr);
        return 6;
    }
    return 2;
}
