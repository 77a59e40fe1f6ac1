// Linux: Landlock keeps the files to the output folder, a seccomp filter refuses the calls
// that reach anything else. The filter allows by default and refuses a list: the conversion's
// own calls differ between C library versions (clone or clone3, stat or statx, how threads
// sleep), while what a hijacked decoder must not do is a short, stable list.
#include "sandbox.h"

#include <fcntl.h>
#include <linux/landlock.h>
#include <seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <memory>

namespace vantrel {
namespace {

class Descriptor {
  public:
    explicit Descriptor(long fd) : fd_(static_cast<int>(fd)) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

  private:
    int fd_;
};

// Every file right of Landlock ABI 1: refused everywhere unless a rule grants it.
constexpr std::uint64_t kAbi1Rights =
    LANDLOCK_ACCESS_FS_EXECUTE | LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_READ_FILE |
    LANDLOCK_ACCESS_FS_READ_DIR | LANDLOCK_ACCESS_FS_REMOVE_DIR | LANDLOCK_ACCESS_FS_REMOVE_FILE |
    LANDLOCK_ACCESS_FS_MAKE_CHAR | LANDLOCK_ACCESS_FS_MAKE_DIR | LANDLOCK_ACCESS_FS_MAKE_REG |
    LANDLOCK_ACCESS_FS_MAKE_SOCK | LANDLOCK_ACCESS_FS_MAKE_FIFO | LANDLOCK_ACCESS_FS_MAKE_BLOCK |
    LANDLOCK_ACCESS_FS_MAKE_SYM;

// The output and scratch files: made (unnamed, or named and unlinked), written, read back
// (the gain map's index, the Huffman pass), linked or renamed to their name within the folder,
// removed. Moving a file in from another folder stays refused.
constexpr std::uint64_t kOutputRights =
    LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_MAKE_REG |
    LANDLOCK_ACCESS_FS_REMOVE_FILE;

// Glibc's malloc reads this once, when a thread first hands memory back; refused, it would keep
// that memory counted against a strict overcommit limit.
constexpr const char* kSystemSetting = "/proc/sys/vm/overcommit_memory";

// A path that cannot be opened gets no right: a later open of it fails as it would have
// anyway, since Landlock refuses only what the path lookup finds.
bool allow(int ruleset, const std::string& path, int kind, std::uint64_t rights) {
    const Descriptor target(::open(path.c_str(), O_PATH | O_CLOEXEC | kind));
    if (!target.valid()) {
        return true;
    }
    landlock_path_beneath_attr beneath{};
    beneath.allowed_access = rights;
    beneath.parent_fd = target.get();
    return ::syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &beneath, 0) == 0;
}

bool limitFiles(const std::string& outputFolder) {
    // The C library has no wrappers for Landlock.
    const long abi =
        ::syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    if (abi < 1) {
        return false;  // not built into the kernel, or switched off at boot
    }
    landlock_ruleset_attr attr{};
    attr.handled_access_fs = kAbi1Rights | (abi >= 2 ? LANDLOCK_ACCESS_FS_REFER : 0);
    const Descriptor ruleset(::syscall(SYS_landlock_create_ruleset, &attr, sizeof attr, 0));
    return ruleset.valid() && allow(ruleset.get(), outputFolder, O_DIRECTORY, kOutputRights) &&
           allow(ruleset.get(), kSystemSetting, 0, LANDLOCK_ACCESS_FS_READ_FILE) &&
           ::syscall(SYS_landlock_restrict_self, ruleset.get(), 0) == 0;
}

// Refused with EPERM rather than by a kill, so that the program still reports what failed.
// A call this libseccomp or this architecture does not know is left out; the others still
// apply.
constexpr std::array kRefused = {
    // starting programs
    "execve", "execveat",
    // the network, and descriptors handed over by another process
    "socket", "socketpair", "connect", "bind", "listen", "accept", "accept4", "sendto", "recvfrom",
    "sendmsg", "recvmsg", "sendmmsg", "recvmmsg",
    // other processes' memory and descriptors
    "ptrace", "process_vm_readv", "process_vm_writev", "pidfd_getfd",
    // around the file rules: io_uring's operations never pass this filter, and changes to a
    // file's size, owner, mode, times or attributes by path are not Landlock rights here
    "io_uring_setup", "io_uring_enter", "io_uring_register", "truncate", "chmod", "fchmodat",
    "fchmodat2", "chown", "lchown", "fchownat", "utime", "utimes", "futimesat", "setxattr",
    "lsetxattr", "removexattr", "lremovexattr"};

// utimensat with a name is refused too; with none it dates a file already open (futimens),
// and the only files open for writing are the output and the scratch files.
constexpr const char* kNamedOnly = "utimensat";

struct FilterRelease {
    void operator()(void* ctx) const noexcept { seccomp_release(ctx); }
};

bool limitCalls() {
    const std::unique_ptr<void, FilterRelease> filter(seccomp_init(SCMP_ACT_ALLOW));
    if (!filter) {
        return false;
    }
    for (const char* call : kRefused) {
        const int number = seccomp_syscall_resolve_name(call);
        if (number != __NR_SCMP_ERROR) {
            seccomp_rule_add(filter.get(), SCMP_ACT_ERRNO(EPERM), number, 0);
        }
    }
    const int named = seccomp_syscall_resolve_name(kNamedOnly);
    if (named != __NR_SCMP_ERROR) {
        seccomp_rule_add(filter.get(), SCMP_ACT_ERRNO(EPERM), named, 1, SCMP_A1(SCMP_CMP_NE, 0));
    }
    return seccomp_load(filter.get()) == 0;
}

}  // namespace

SandboxState enterSandbox(const SandboxPaths& paths) {
    // Both need it without privileges; it also keeps any later program from gaining any.
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) {
        return {};
    }
    SandboxState state;
    state.filesLimited = limitFiles(paths.outputFolder);
    state.callsLimited = limitCalls();
    return state;
}

}  // namespace vantrel
