// Windows: ReadDirectoryChangesW on the folder, the whole tree with -r. Windows says nothing
// when a writer closes a file, so a file that is added or changed waits until its size holds
// still and no writer holds it (heldByWriter); a file renamed into place is whole at once.
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "batch_plan.h"
#include "folder_watch.h"
#include "windows_text.h"

namespace vantrel {
namespace {

constexpr DWORD kNotifyFilter = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME |
                                FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE;

bool isFolder(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(widen(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::string reasonOf(DWORD error) {
    return std::strerror(errnoOf(error));
}

}  // namespace

struct FolderWatch::State {
    std::string root;
    bool recursive = false;
    HANDLE folder = INVALID_HANDLE_VALUE;
    HANDLE event = nullptr;
    OVERLAPPED overlapped{};
    bool pending = false;  // a read is under way
    // DWORD-aligned, as the notifications must be.
    std::vector<DWORD> buffer = std::vector<DWORD>(16 * 1024);
    std::string error;
    std::string warning;

    bool startRead() {
        overlapped = OVERLAPPED{};
        overlapped.hEvent = event;
        pending = ReadDirectoryChangesW(
                      folder, buffer.data(), static_cast<DWORD>(buffer.size() * sizeof(DWORD)),
                      recursive ? TRUE : FALSE, kNotifyFilter, nullptr, &overlapped, nullptr) != 0;
        return pending;
    }

    void handle(DWORD action, const std::string& path, std::vector<WatchEvent>& into) const {
        using Kind = WatchEvent::Kind;
        switch (action) {
            case FILE_ACTION_ADDED:
            case FILE_ACTION_RENAMED_NEW_NAME:
                if (isFolder(path)) {
                    if (recursive) {
                        into.push_back({Kind::FolderAppeared, path});
                    }
                } else {
                    into.push_back(
                        {action == FILE_ACTION_ADDED ? Kind::Appeared : Kind::Complete, path});
                }
                break;
            case FILE_ACTION_MODIFIED:
                if (!isFolder(path)) {
                    into.push_back({Kind::Appeared, path});
                }
                break;
            case FILE_ACTION_REMOVED:
            case FILE_ACTION_RENAMED_OLD_NAME:
                into.push_back({Kind::Gone, path});
                break;
            default:
                break;
        }
    }

    void parse(DWORD bytes, std::vector<WatchEvent>& into) const {
        const auto* base = reinterpret_cast<const unsigned char*>(buffer.data());
        for (DWORD at = 0; at < bytes;) {
            const auto* info = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(base + at);
            const std::wstring name(info->FileName, info->FileNameLength / sizeof(WCHAR));
            handle(info->Action, joinedPath(root, narrow(name)), into);
            if (info->NextEntryOffset == 0) {
                break;
            }
            at += info->NextEntryOffset;
        }
    }
};

FolderWatch::FolderWatch(const std::string& folder, bool recursive)
    : state_(std::make_unique<State>()) {
    state_->root = folder;
    state_->recursive = recursive;
    state_->folder =
        CreateFileW(widen(folder).c_str(), FILE_LIST_DIRECTORY,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
    if (state_->folder == INVALID_HANDLE_VALUE) {
        state_->error = reasonOf(GetLastError());
        return;
    }
    state_->event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (state_->event == nullptr || !state_->startRead()) {
        state_->error = reasonOf(GetLastError());
    }
}

FolderWatch::~FolderWatch() {
    if (state_->pending) {
        CancelIoEx(state_->folder, &state_->overlapped);
        DWORD bytes = 0;
        GetOverlappedResult(state_->folder, &state_->overlapped, &bytes, TRUE);
    }
    if (state_->event != nullptr) {
        CloseHandle(state_->event);
    }
    if (state_->folder != INVALID_HANDLE_VALUE) {
        CloseHandle(state_->folder);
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
    if (!state_->pending) {
        return events;
    }
    if (WaitForSingleObject(state_->event, static_cast<DWORD>(timeoutMs)) != WAIT_OBJECT_0) {
        return events;
    }
    DWORD bytes = 0;
    const BOOL done = GetOverlappedResult(state_->folder, &state_->overlapped, &bytes, FALSE);
    state_->pending = false;
    ResetEvent(state_->event);
    if (!done) {
        // The folder was removed, or the share behind it went away.
        events.push_back({WatchEvent::Kind::RootGone, state_->root});
        return events;
    }
    if (bytes == 0) {
        // More came than the buffer holds: the names are lost, not the files.
        events.push_back({WatchEvent::Kind::Lost, {}});
    } else {
        state_->parse(bytes, events);
    }
    if (!state_->startRead()) {
        events.push_back({WatchEvent::Kind::RootGone, state_->root});
    }
    return events;
}

bool heldByWriter(const std::string& path) {
    // Refusing to share writing fails while another program has the file open to write.
    const HANDLE h =
        CreateFileW(widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return GetLastError() == ERROR_SHARING_VIOLATION;
    }
    CloseHandle(h);
    return false;
}

}  // namespace vantrel
