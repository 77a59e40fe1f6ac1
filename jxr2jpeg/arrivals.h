// Which files of a watched folder are whole and new: told by the folder's events (closed after
// writing, moved in), else by a size and time that stay the same for a while (files that come
// without events, such as on network shares). Each file is handed out once per path, size and
// modification time, so a file is never converted twice in one run.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace vantrel {

class Arrivals {
  public:
    using Clock = std::chrono::steady_clock;

    // How long a file without events must keep its size and time before it counts as whole.
    static constexpr std::chrono::milliseconds kSettle{2000};

    Arrivals(std::string root, bool recursive);

    // The JPEG XR files there now, by name, each recorded as handed out.
    std::vector<std::string> takeExisting();

    void complete(const std::string& path);
    void writing(const std::string& path);
    void appeared(const std::string& path, Clock::time_point now);
    void gone(const std::string& path);
    // Files in `folder` (and below with -r) not handed out yet wait until they settle.
    void look(const std::string& folder, Clock::time_point now);

    // The files whole and new now, in the order they became so.
    std::vector<std::string> takeReady(Clock::time_point now);

    // The folder of `path` below the root, with a trailing separator ("" for the root itself).
    std::string relativeFolder(const std::string& path) const;

  private:
    using Identity = std::tuple<std::string, std::uintmax_t, std::filesystem::file_time_type>;
    struct Pending {
        bool writing = false;  // its writer is seen: only its close makes it whole
        std::uintmax_t size = 0;
        std::filesystem::file_time_type time;
        Clock::time_point since;
    };

    // The file's identity when it is a regular JPEG XR file.
    static bool identify(const std::string& path, Identity& identity);

    std::string root_;
    std::string rootPrefix_;  // root_ with a trailing separator
    bool recursive_;
    std::set<Identity> handedOut_;
    std::map<std::string, Pending> pending_;
    std::vector<std::string> complete_;
};

}  // namespace vantrel
