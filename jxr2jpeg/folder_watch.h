// What happens in a watched folder (and below it), as the operating system tells it: inotify on
// Linux, ReadDirectoryChangesW on Windows. Paths are UTF-8, the folder given joined with the
// names below it.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace vantrel {

struct WatchEvent {
    enum class Kind {
        Complete,        // a file was closed after writing, or moved in: it is whole
        Writing,         // a file is being written here; its close will follow
        Appeared,        // a file appeared or changed with no close to come (size stable decides)
        Gone,            // a file was removed or moved away
        FolderAppeared,  // a folder appeared (watched now, with -r): its files need a look
        Lost,            // events were lost: every file needs a look
        RootGone,        // the watched folder itself is gone
    };
    Kind kind;
    std::string path;
};

class FolderWatch {
  public:
    // Watches `folder`, and with `recursive` every folder below it, including those made later.
    FolderWatch(const std::string& folder, bool recursive);
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // Non-empty when the folder cannot be watched at all.
    const std::string& error() const;
    // A problem that leaves the watch working in part (folders found by looking only), once.
    std::string takeWarning();

    // Waits at most `timeoutMs` (less when a signal arrives) and returns what happened.
    std::vector<WatchEvent> wait(int timeoutMs);

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// True when another program holds the file open for writing, where the system can tell
// (Windows); false where it cannot (there the close event says it).
bool heldByWriter(const std::string& path);

}  // namespace vantrel
