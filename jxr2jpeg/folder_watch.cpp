// Linux: inotify. A watch per folder; folders made or moved in below are watched as they come.
#include "folder_watch.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <system_error>
#include <utility>

#include "batch_plan.h"

namespace vantrel {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kFolderMask = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MODIFY | IN_CREATE |
                                      IN_DELETE | IN_MOVED_FROM | IN_DELETE_SELF | IN_MOVE_SELF |
                                      IN_ONLYDIR | IN_EXCL_UNLINK;

}  // namespace

struct FolderWatch::State {
    int fd = -1;
    bool recursive = false;
    int rootWd = -1;
    std::map<int, std::string> folders;  // watch descriptor -> folder
    std::string error;
    std::string warning;

    // Watches `folder` and, with -r, the folders below it that are no symbolic links.
    void add(const std::string& folder, bool root) {
        const int wd =
            ::inotify_add_watch(fd, folder.c_str(), kFolderMask | (root ? 0 : IN_DONT_FOLLOW));
        if (wd < 0) {
            if (root) {
                error = std::strerror(errno);
            } else if (warning.empty()) {
                warning = folder + " and maybe other folders are looked at every few seconds " +
                          "instead of being watched (" + std::strerror(errno) +
                          (errno == ENOSPC ? "; see fs.inotify.max_user_watches)" : ")");
            }
            return;
        }
        if (root) {
            rootWd = wd;
        }
        folders[wd] = folder;
        if (!recursive) {
            return;
        }
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code typeError;
            if (it->is_directory(typeError) && !it->is_symlink(typeError)) {
                add(joinedPath(folder, it->path().filename().string()), false);
            }
        }
    }

    // Stops watching `folder` and what is below it: moved away, its names no longer hold.
    void remove(const std::string& folder) {
        const std::string below = folder + "/";
        for (auto it = folders.begin(); it != folders.end();) {
            if (it->first != rootWd && (it->second == folder || it->second.starts_with(below))) {
                ::inotify_rm_watch(fd, it->first);
                it = folders.erase(it);
            } else {
                ++it;
            }
        }
    }

    void handle(const inotify_event& e, const std::string& name, std::vector<WatchEvent>& into) {
        using Kind = WatchEvent::Kind;
        if ((e.mask & IN_Q_OVERFLOW) != 0) {
            into.push_back({Kind::Lost, {}});
            return;
        }
        const auto folder = folders.find(e.wd);
        if (folder == folders.end()) {
            return;
        }
        if (e.wd == rootWd && (e.mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) != 0) {
            into.push_back({Kind::RootGone, folder->second});
            return;
        }
        if ((e.mask & IN_IGNORED) != 0) {
            folders.erase(folder);
            return;
        }
        if (name.empty()) {
            return;
        }
        const std::string path = joinedPath(folder->second, name);
        if ((e.mask & IN_ISDIR) != 0) {
            if ((e.mask & IN_MOVED_FROM) != 0) {
                remove(path);
            } else if (recursive && (e.mask & (IN_CREATE | IN_MOVED_TO)) != 0) {
                add(path, false);
                into.push_back({Kind::FolderAppeared, path});
            }
        } else if ((e.mask & (IN_CLOSE_WRITE | IN_MOVED_TO)) != 0) {
            into.push_back({Kind::Complete, path});
        } else if ((e.mask & IN_MODIFY) != 0) {
            into.push_back({Kind::Writing, path});
        } else if ((e.mask & IN_CREATE) != 0) {
            into.push_back({Kind::Appeared, path});
        } else if ((e.mask & (IN_DELETE | IN_MOVED_FROM)) != 0) {
            into.push_back({Kind::Gone, path});
        }
    }
};

FolderWatch::FolderWatch(const std::string& folder, bool recursive)
    : state_(std::make_unique<State>()) {
    state_->recursive = recursive;
    state_->fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (state_->fd < 0) {
        state_->error = std::strerror(errno);
        return;
    }
    state_->add(folder, true);
}

FolderWatch::~FolderWatch() {
    if (state_->fd >= 0) {
        ::close(state_->fd);
    }
}

const std::string& FolderWatch::error() const {
    return state_->error;
}

std::string FolderWatch::takeWarning() {
    return std::exchange(state_->warning, {});
}

std::vector<WatchEvent> FolderWatch::wait(int timeoutMs) {
    std::vector<WatchEvent> events;
    pollfd p{state_->fd, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) {
        return events;
    }
    alignas(inotify_event) std::array<char, 64 * 1024> buffer{};
    for (;;) {
        const ssize_t n = ::read(state_->fd, buffer.data(), buffer.size());
        if (n <= 0) {
            break;
        }
        for (ssize_t at = 0; at < n;) {
            inotify_event e{};
            std::memcpy(&e, buffer.data() + at, sizeof e);
            // The name follows the fixed part, padded with NULs.
            const char* name = buffer.data() + at + sizeof e;
            state_->handle(e, std::string(name, ::strnlen(name, e.len)), events);
            at += static_cast<ssize_t>(sizeof e + e.len);
        }
    }
    return events;
}

bool heldByWriter(const std::string&) {
    return false;
}

}  // namespace vantrel
