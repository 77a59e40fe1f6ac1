// Windows has no crash signals: an access violation or any other fault nobody handles reaches
// the unhandled-exception filter, and abort() (a failed assertion in jxrlib) raises SIGABRT.
// Interrupts are console control events, handled on a thread of their own.
#include "crash_guard_windows.h"

#include <io.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "crash_guard.h"
#include "exit_codes.h"

namespace vantrel::crash_guard {
namespace {

// Fixed storage: the handlers may not allocate.
struct Line {
    std::array<char, 4096> text{};
    DWORD length = 0;

    void set(std::string_view line) {
        length = static_cast<DWORD>(std::min(line.size(), text.size()));
        std::memcpy(text.data(), line.data(), length);
        // A cut line still ends the one line it promises.
        if (length == text.size()) {
            text.back() = '\n';
        }
    }
};
Line gDamagedLine;
Line gMemoryLine;
std::array<wchar_t, 32768> gTemp{};  // the longest path Windows knows
volatile LONG gHasTemp = 0;
HANDLE volatile gTempHandle = nullptr;
HANDLE gOut = INVALID_HANDLE_VALUE;
SRWLOCK gInterruptLock = SRWLOCK_INIT;

void removeTemporaryFile() {
    if (gTempHandle != nullptr) {
        CloseHandle(gTempHandle);
    }
    if (gHasTemp != 0) {
        DeleteFileW(gTemp.data());
    }
}

volatile LONG gEnding = 0;

[[noreturn]] void endAfterFault() {
    // The first thread to fault speaks; any other waits for the end.
    if (InterlockedExchange(&gEnding, 1) == 0) {
        // A fault on the heels of a failed allocation is memory running out, not damage.
        const bool memory = errno == ENOMEM && gMemoryLine.length > 0;
        removeTemporaryFile();
        const Line& line = memory ? gMemoryLine : gDamagedLine;
        DWORD written = 0;
        WriteFile(gOut, line.text.data(), line.length, &written, nullptr);
        // No exit handlers and no DLL notifications: the process state cannot be trusted.
        TerminateProcess(GetCurrentProcess(),
                         static_cast<UINT>(memory ? ExitCode::TooLarge : ExitCode::Damaged));
    }
    for (;;) {
        Sleep(INFINITE);
    }
}

LONG WINAPI onCrash(EXCEPTION_POINTERS* /*exception*/) {
    endAfterFault();
}

extern "C" void onAbort(int /*signal*/) {
    endAfterFault();
}

// Stopped from outside: the file goes, then the default handler ends the process.
BOOL WINAPI onInterrupt(DWORD /*event*/) {
    AcquireSRWLockExclusive(&gInterruptLock);
    removeTemporaryFile();
    ReleaseSRWLockExclusive(&gInterruptLock);
    return FALSE;
}

}  // namespace

void install(std::string_view line, int fd, std::string_view memoryLine) {
    gDamagedLine.set(line);
    gMemoryLine.set(memoryLine);
    gOut = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    // No error dialog may wait for a user the hidden console does not have.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    // Room for the filter to run after a stack overflow.
    ULONG reserve = 64 * 1024;
    SetThreadStackGuarantee(&reserve);
#ifdef VANTREL_NO_CRASH_GUARD
    constexpr bool guardFaults = false;
#else
    constexpr bool guardFaults = true;
#endif
    if constexpr (guardFaults) {
        SetUnhandledExceptionFilter(onCrash);
        std::signal(SIGABRT, onAbort);
    }
    SetConsoleCtrlHandler(onInterrupt, TRUE);
}

void setTemporaryFile(const char* path) {
    gTempHandle = nullptr;
    gHasTemp = 0;
    if (path == nullptr) {
        return;
    }
    const int n =
        MultiByteToWideChar(CP_UTF8, 0, path, -1, gTemp.data(), static_cast<int>(gTemp.size()));
    if (n > 0) {
        gHasTemp = 1;
    }
}

void setTemporaryHandle(void* handle) {
    gTempHandle = handle;
}

InterruptsHeld::InterruptsHeld() {
    AcquireSRWLockExclusive(&gInterruptLock);
}

InterruptsHeld::~InterruptsHeld() {
    ReleaseSRWLockExclusive(&gInterruptLock);
}

}  // namespace vantrel::crash_guard
