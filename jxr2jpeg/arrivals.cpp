/*
 * Tracks which JPEG XR files in a watched folder are whole and not yet handed out. Folder events
 * feed complete, writing, appeared and gone, and look adds files found by scanning. takeReady
 * first hands out files whose close was reported, then pending files whose size and time stayed
 * unchanged for kSettle. Every handout is recorded in handedOut_ by path, size and modification
 * time, so the same identity is never returned twice, whether it came from takeExisting, an event
 * or a scan.
 */
#include "arrivals.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "batch_plan.h"
#include "folder_watch.h"

namespace vantrel {
namespace {

namespace fs = std::filesystem;

// The bytes go in as a u8string, so they are read as UTF-8 and not in the local code page.
fs::path pathOf(const std::string& utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

// On Windows both separators count, so "a/b\\c.jxr" gives "c.jxr". A path with no separator is
// returned whole.
std::string fileNameOf(const std::string& path) {
#ifdef _WIN32
    const auto sep = path.find_last_of("/\\");
#else
    const auto sep = path.find_last_of('/');
#endif
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

}  // namespace

Arrivals::Arrivals(std::string root, bool recursive)
    : root_(std::move(root)), rootPrefix_(joinedPath(root_, "")), recursive_(recursive) {}

// Any filesystem error returns false instead of throwing, because a watched file may vanish
// between these checks.
bool Arrivals::identify(const std::string& path, Identity& identity) {
    if (!hasJxrExtension(fileNameOf(path))) {
        return false;
    }
    std::error_code ec;
    const fs::path p = pathOf(path);
    if (!fs::is_regular_file(p, ec)) {
        return false;
    }
    const std::uintmax_t size = fs::file_size(p, ec);
    if (ec) {
        return false;
    }
    const fs::file_time_type time = fs::last_write_time(p, ec);
    if (ec) {
        return false;
    }
    identity = {path, size, time};
    return true;
}

// For example, "/w/a/b/x.jxr" under root "/w" gives rest "a/b/x.jxr" and returns "a/b/". A path
// outside the root gives "".
std::string Arrivals::relativeFolder(const std::string& path) const {
    if (!path.starts_with(rootPrefix_)) {
        return {};
    }
    const std::string rest = path.substr(rootPrefix_.size());
    const std::string name = fileNameOf(rest);
    return rest.substr(0, rest.size() - name.size());
}

std::vector<std::string> Arrivals::takeExisting() {
    std::vector<FoundFile> found;
    findJxrFiles(root_, {}, recursive_, found);
    std::vector<std::string> paths;
    for (const FoundFile& f : found) {
        Identity identity;
        // Folders that could not be read are dropped. insert().second is false for an identity
        // already handed out, which keeps repeats out.
        if (f.failed.empty() && identify(f.input, identity) && handedOut_.insert(identity).second) {
            paths.push_back(f.input);
        }
    }
    return paths;
}

void Arrivals::complete(const std::string& path) {
    if (!hasJxrExtension(fileNameOf(path))) {
        return;
    }
    // The file leaves pending_ so the settle path does not also consider it. takeReady still
    // checks its identity.
    pending_.erase(path);
    complete_.push_back(path);
}

void Arrivals::writing(const std::string& path) {
    if (hasJxrExtension(fileNameOf(path))) {
        pending_[path].writing = true;
    }
}

// A file whose writer is known keeps its state, since only its close may make it whole.
void Arrivals::appeared(const std::string& path, Clock::time_point now) {
    if (!hasJxrExtension(fileNameOf(path))) {
        return;
    }
    Pending& p = pending_[path];
    if (!p.writing) {
        p.since = now;
        // A size of 0 makes the next takeReady see a change for any non-empty file. It then
        // records the real size and time and restarts the settle clock.
        p.size = 0;  // looked at afresh by takeReady
    }
}

void Arrivals::gone(const std::string& path) {
    pending_.erase(path);
}

void Arrivals::look(const std::string& folder, Clock::time_point now) {
    std::vector<FoundFile> found;
    findJxrFiles(folder, {}, recursive_, found);
    for (const FoundFile& f : found) {
        Identity identity;
        // Paths already pending are skipped so that a repeated scan does not restart their settle
        // clock.
        if (f.failed.empty() && !pending_.contains(f.input) && identify(f.input, identity) &&
            !handedOut_.contains(identity)) {
            Pending& p = pending_[f.input];
            p.size = std::get<1>(identity);
            p.time = std::get<2>(identity);
            p.since = now;
        }
    }
}

std::vector<std::string> Arrivals::takeReady(Clock::time_point now) {
    std::vector<std::string> ready;
    // Closed files come first, in the order their events arrived. A file that is gone or already
    // handed out is dropped.
    for (const std::string& path : complete_) {
        Identity identity;
        if (identify(path, identity) && handedOut_.insert(identity).second) {
            ready.push_back(path);
        }
    }
    complete_.clear();
    // Pending files follow in the path order of the map.
    for (auto it = pending_.begin(); it != pending_.end();) {
        Pending& p = it->second;
        Identity identity;
        if (p.writing) {
            ++it;
            continue;
        }
        if (!identify(it->first, identity) || handedOut_.contains(identity)) {
            it = pending_.erase(it);
            continue;
        }
        const auto& [path, size, time] = identity;
        // Any change restarts the wait. A file seen at t=0 and unchanged at t=1.5s waits;
        // unchanged at t=2.0s, it is handed out.
        if (size != p.size || time != p.time) {
            p.size = size;
            p.time = time;
            p.since = now;
            ++it;
            continue;
        }
        // An empty file has not been written yet; a writer Windows can see has not finished.
        if (size == 0 || now - p.since < kSettle || heldByWriter(path)) {
            ++it;
            continue;
        }
        handedOut_.insert(identity);
        ready.push_back(path);
        it = pending_.erase(it);
    }
    return ready;
}

}  // namespace vantrel
