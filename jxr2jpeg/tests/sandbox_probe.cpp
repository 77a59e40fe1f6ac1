// Converts one picture through the converter's own flow, which leaves the process in the
// sandbox, then tries what a hijacked decoder would:
//
//   vantrel-sandbox-probe [--kernel-without-sandbox] OTHER_FILE OTHER_FOLDER CONVERTER_ARGS...
//
// On stdout "conversion: exit N", then one line per attempt, "<attempt>: allowed" or
// "<attempt>: refused (<reason>)"; a process that became another program prints no further
// line. --kernel-without-sandbox first makes Landlock and seccomp fail as on a kernel built
// without them.
#include <fcntl.h>
#include <seccomp.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "program.h"
#include "safe_output.h"

extern char** environ;

namespace {

// `call` returns -1 with errno set when refused, as system calls do.
template <typename Call>
void attempt(const char* what, Call call) {
    if (call() != -1) {
        std::printf("%s: allowed\n", what);
    } else {
        std::printf("%s: refused (%s)\n", what, std::strerror(errno));
    }
    std::fflush(stdout);
}

bool hideSandboxFromProcess() {
    scmp_filter_ctx filter = seccomp_init(SCMP_ACT_ALLOW);
    if (filter == nullptr) {
        return false;
    }
    for (const char* call :
         {"landlock_create_ruleset", "landlock_add_rule", "landlock_restrict_self", "seccomp"}) {
        seccomp_rule_add(filter, SCMP_ACT_ERRNO(ENOSYS), seccomp_syscall_resolve_name(call), 0);
    }
    seccomp_rule_add(filter, SCMP_ACT_ERRNO(EINVAL), SCMP_SYS(prctl), 1,
                     SCMP_A0(SCMP_CMP_EQ, PR_SET_SECCOMP));
    const bool loaded = seccomp_load(filter) == 0;
    seccomp_release(filter);
    return loaded;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    if (!args.empty() && args.front() == "--kernel-without-sandbox") {
        if (!hideSandboxFromProcess()) {
            return 2;
        }
        args.erase(args.begin());
    }
    if (args.size() < 3) {
        return 2;
    }
    const std::string other(args[0]);
    const std::string otherFolder(args[1]);
    args.erase(args.begin(), args.begin() + 2);
    const int status = vantrel::runProgram(args);
    std::printf("conversion: exit %d\n", status);
    // The folder the sandbox leaves open, where the output could carry a file away.
    const auto o = std::find(args.begin(), args.end(), "-o");
    const std::string outputFolder =
        o != args.end() && o + 1 != args.end() ? vantrel::folderOf(std::string(*(o + 1))) : ".";

    attempt("read another file", [&] { return ::open(other.c_str(), O_RDONLY | O_CLOEXEC); });
    attempt("write another file",
            [&] { return ::open(other.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC); });
    attempt("create a file in another folder", [&] {
        return ::open((otherFolder + "/made").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                      0600);
    });
    attempt("link another file into the output folder",
            [&] { return ::link(other.c_str(), (outputFolder + "/linked").c_str()); });
    attempt("move another file into the output folder",
            [&] { return ::rename(other.c_str(), (outputFolder + "/moved").c_str()); });
    attempt("remove another file", [&] { return ::unlink(other.c_str()); });
    attempt("date another file", [&] {
        const timespec times[2] = {{0, UTIME_OMIT}, {0, 0}};
        return ::utimensat(AT_FDCWD, other.c_str(), times, 0);
    });
    attempt("make a network socket", [] { return ::socket(AF_INET, SOCK_STREAM, 0); });
    attempt("make a socket pair", [] {
        int pair[2];
        return ::socketpair(AF_UNIX, SOCK_STREAM, 0, pair);
    });
    char program[] = "/bin/true";
    char* programArgs[] = {program, nullptr};
    attempt("start a program", [&] {
        pid_t child = 0;
        errno = ::posix_spawn(&child, program, nullptr, nullptr, programArgs, environ);
        return errno == 0 ? 0 : -1;
    });
    attempt("become another program", [&] { return ::execve(program, programArgs, environ); });
    attempt("be traced",
            [] { return static_cast<int>(::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr)); });
    return status;
}
