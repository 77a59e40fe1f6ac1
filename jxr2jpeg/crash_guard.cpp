#include "crash_guard.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <span>

#include "exit_codes.h"

namespace vantrel::crash_guard {
namespace {

// Fixed storage: the handler may not allocate.
struct Line {
    std::array<char, 4096> text{};
    std::size_t length = 0;

    void set(std::string_view line) {
        length = std::min(line.size(), text.size());
        std::memcpy(text.data(), line.data(), length);
        // A cut line still ends the one line it promises.
        if (length == text.size()) {
            text.back() = '\n';
        }
    }
};
Line gDamagedLine;
Line gMemoryLine;
pid_t gPid = 0;
std::array<char, 4096> gTemp{};
volatile std::sig_atomic_t gHasTemp = 0;
int gFd = 2;

std::array<char, 64 * 1024> gAltStack{};

void removeTemporaryFile() {
    if (gHasTemp != 0) {
        ::unlink(gTemp.data());
    }
}

extern "C" void onCrash(int /*signal*/) {
    // A fault on the heels of a failed allocation (one that jxrlib does not check, or an
    // exception that ends in abort) is memory running out, not damage.
    const bool memory = errno == ENOMEM && gMemoryLine.length > 0;
    removeTemporaryFile();
    const Line& line = memory ? gMemoryLine : gDamagedLine;
    ssize_t ignored = ::write(gFd, line.text.data(), line.length);
    (void)ignored;
    ::_exit(static_cast<int>(memory ? ExitCode::TooLarge : ExitCode::Damaged));
}

// Stopped from outside: no message, and the signal's own ending once the handler returns
// (the handler was reset and the signal is blocked until then).
extern "C" void onInterrupt(int signal) {
    removeTemporaryFile();
    ::raise(signal);
}

// The file-size limit (ulimit -f) sends SIGXFSZ to the writing process itself. Caught, the
// write fails with EFBIG instead and is reported as any failed write. Sent by another process,
// the signal stops the program as the other interrupts do.
extern "C" void onFileSizeLimit(int signal, siginfo_t* info, void* /*context*/) {
    if (info->si_code == SI_USER && info->si_pid == gPid) {
        return;
    }
    removeTemporaryFile();
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    ::raise(signal);
}

constexpr std::array kCrashes = {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL};
#ifdef VANTREL_NO_CRASH_GUARD
constexpr bool kGuardFaults = false;
#else
constexpr bool kGuardFaults = true;
#endif
// Every signal whose default action ends the program (but SIGXFSZ, handled above), so a named
// temporary file (where the file system allows no unnamed one) goes with it.
constexpr std::array kInterrupts = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,   SIGPIPE, SIGALRM,
                                    SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF};
sigset_t gHeldMask;

void handle(std::span<const int> signals, void (*handler)(int), unsigned flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = static_cast<int>(flags | SA_RESETHAND);
    sigemptyset(&action.sa_mask);
    for (const int sig : signals) {
        ::sigaction(sig, &action, nullptr);
    }
}

}  // namespace

void install(std::string_view line, int fd, std::string_view memoryLine) {
    gDamagedLine.set(line);
    gMemoryLine.set(memoryLine);
    gFd = fd;
    gPid = ::getpid();
    stack_t stack{};
    stack.ss_sp = gAltStack.data();
    stack.ss_size = gAltStack.size();
    ::sigaltstack(&stack, nullptr);
    if constexpr (kGuardFaults) {
        handle(kCrashes, onCrash, SA_ONSTACK);
    }
    handle(kInterrupts, onInterrupt, 0U);
    struct sigaction sizeLimit {};
    sizeLimit.sa_sigaction = onFileSizeLimit;
    sizeLimit.sa_flags = SA_SIGINFO;
    sigemptyset(&sizeLimit.sa_mask);
    ::sigaction(SIGXFSZ, &sizeLimit, nullptr);
}

void setTemporaryFile(const char* path) {
    gHasTemp = 0;
    if (path != nullptr && std::strlen(path) < gTemp.size()) {
        std::strcpy(gTemp.data(), path);
        gHasTemp = 1;
    }
}

InterruptsHeld::InterruptsHeld() {
    sigset_t interrupts;
    sigemptyset(&interrupts);
    for (const int sig : kInterrupts) {
        sigaddset(&interrupts, sig);
    }
    sigaddset(&interrupts, SIGXFSZ);
    ::pthread_sigmask(SIG_BLOCK, &interrupts, &gHeldMask);
}

InterruptsHeld::~InterruptsHeld() {
    ::pthread_sigmask(SIG_SETMASK, &gHeldMask, nullptr);
}

}  // namespace vantrel::crash_guard
