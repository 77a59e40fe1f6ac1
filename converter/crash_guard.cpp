#include "crash_guard.h"

#include <algorithm>
#include <array>
#include <csignal>
#include <cstring>

#include "exit_codes.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace vantrel::crash_guard {
namespace {

// Fixed storage: the handler may not allocate.
std::array<char, 4096> gLine{};
std::size_t gLineLength = 0;
std::array<char, 4096> gTemp{};
volatile std::sig_atomic_t gHasTemp = 0;
int gFd = 2;

#ifndef _WIN32
std::array<char, 64 * 1024> gAltStack{};

extern "C" void onCrash(int /*signal*/) {
    if (gHasTemp != 0) {
        ::unlink(gTemp.data());
    }
    ssize_t ignored = ::write(gFd, gLine.data(), gLineLength);
    (void)ignored;
    ::_exit(static_cast<int>(ExitCode::Damaged));
}
#endif

}  // namespace

void install(std::string_view line, int fd) {
    gLineLength = std::min(line.size(), gLine.size());
    std::memcpy(gLine.data(), line.data(), gLineLength);
    gFd = fd;
#ifndef _WIN32
    stack_t stack{};
    stack.ss_sp = gAltStack.data();
    stack.ss_size = gAltStack.size();
    ::sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_handler = onCrash;
    action.sa_flags = static_cast<int>(SA_ONSTACK | SA_RESETHAND);
    sigemptyset(&action.sa_mask);
    for (const int sig : {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL}) {
        ::sigaction(sig, &action, nullptr);
    }
#endif
}

void setTemporaryFile(const char* path) {
    gHasTemp = 0;
    if (path != nullptr && std::strlen(path) < gTemp.size()) {
        std::strcpy(gTemp.data(), path);
        gHasTemp = 1;
    }
}

}  // namespace vantrel::crash_guard
