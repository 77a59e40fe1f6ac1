// The output on Windows: a temporary file beside the final name, moved into place by a move
// that fails when the name is taken.
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "crash_guard.h"
#include "crash_guard_windows.h"
#include "error.h"
#include "numbered_name.h"
#include "safe_output.h"
#include "windows_files.h"
#include "windows_text.h"

namespace vantrel {

std::string folderOf(const std::string& path) {
    const std::string prefix = prefixOf(path);
    if (prefix.empty()) {
        return ".";
    }
    // A root ("\", "D:\") or a drive ("D:") keeps its last character; any other folder loses it.
    const bool keep =
        prefix.size() == 1 || prefix.back() == ':' || (prefix.size() == 3 && prefix[1] == ':');
    return keep ? prefix : prefix.substr(0, prefix.size() - 1);
}

bool pathExists(const std::string& path) {
    return GetFileAttributesW(widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

SafeOutput::SafeOutput(std::string finalPath, Existing existing)
    : finalPath_(std::move(finalPath)), existing_(existing) {
    const DWORD attributes = GetFileAttributesW(widen(finalPath_).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (existing_ == Existing::Refuse) {
            taken();
        }
        if (existing_ == Existing::Replace && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            fail(std::strerror(EISDIR));
        }
    }
    HANDLE h = INVALID_HANDLE_VALUE;
    {
        // An interrupt between creating the file and registering it would leave it behind.
        const crash_guard::InterruptsHeld held;
        std::string name;
        h = createNewFile(prefixOf(finalPath_), ".vantrel-convert-",
                          GENERIC_READ | GENERIC_WRITE | DELETE, FILE_ATTRIBUTE_NORMAL, name);
        if (h == INVALID_HANDLE_VALUE) {
            fail(std::strerror(errnoOf(GetLastError())));
        }
        tempPath_ = name;
        // Deleted with its last handle until it is complete: a converter ended from outside
        // (a killed process, a shutdown) leaves nothing behind, as on Linux. Where the file
        // system refuses, the crash guard and discard() still remove it.
        FILE_DISPOSITION_INFO pending{TRUE};
        SetFileInformationByHandle(h, FileDispositionInfo, &pending, sizeof pending);
        crash_guard::setTemporaryFile(tempPath_.c_str());
        crash_guard::setTemporaryHandle(h);
    }
    // Readable too: a gain map's index is filled in once both of its images are written.
    file_.reset(streamOf(h, "w+b"));
    if (!file_) {
        const int err = errno;
        discard();
        throwIfOutOfMemory(err);
        fail(std::strerror(err));
    }
}

void SafeOutput::discard() noexcept {
    crash_guard::setTemporaryHandle(nullptr);
    file_.reset();
    if (!tempPath_.empty()) {
        DeleteFileW(widen(tempPath_).c_str());
        tempPath_.clear();
    }
    crash_guard::setTemporaryFile(nullptr);
}

void SafeOutput::applyTime() {
    // FILETIME counts 100 ns steps from 1601. Set after the last write, so none moves it again.
    const std::uint64_t ticks = static_cast<std::uint64_t>(time_->seconds) * 10000000 +
                                time_->nanoseconds / 100 + 116444736000000000ULL;
    const FILETIME written{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file_.get())));
    if (!SetFileTime(handle, nullptr, nullptr, &written)) {
        const int err = errnoOf(GetLastError());
        discard();
        fail(std::strerror(err));
    }
}

Written SafeOutput::commit() {
    // The first failure's reason is reported; errno is read only right after a call failed.
    std::FILE* f = file_.get();
    int err = flushFailure(f);
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(f)));
    if (err == 0 && !FlushFileBuffers(handle)) {
        err = errnoOf(GetLastError());
    }
    if (err == 0 && time_) {
        applyTime();
    }
    FILE_DISPOSITION_INFO kept{FALSE};
    if (err == 0 && !SetFileInformationByHandle(handle, FileDispositionInfo, &kept, sizeof kept)) {
        err = errnoOf(GetLastError());
    }
    crash_guard::setTemporaryHandle(nullptr);
    if (std::fclose(file_.release()) != 0 && err == 0) {
        err = fileErrno();
    }
    if (err != 0) {
        discard();
        fail(std::strerror(err));
    }
    // Without MOVEFILE_REPLACE_EXISTING the move fails when the name exists.
    const auto move = [&](const std::string& to, DWORD flags) {
        return MoveFileExW(widen(tempPath_).c_str(), widen(to).c_str(),
                           MOVEFILE_WRITE_THROUGH | flags) != FALSE;
    };
    const auto isTaken = [](DWORD code) {
        return code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS;
    };
    Written written{finalPath_, false};
    bool moved = move(finalPath_, 0);
    DWORD code = moved ? 0 : GetLastError();
    for (int n = 2; !moved && isTaken(code) && existing_ == Existing::KeepBoth && n <= kMaxNumbered;
         ++n) {
        written.path = numberedName(finalPath_, n);
        moved = move(written.path, 0);
        code = moved ? 0 : GetLastError();
    }
    if (!moved && isTaken(code) && existing_ == Existing::Replace) {
        written.replaced = true;
        moved = move(finalPath_, MOVEFILE_REPLACE_EXISTING);
        code = moved ? 0 : GetLastError();
    }
    if (moved) {
        committed_ = true;
        crash_guard::setTemporaryFile(nullptr);
        return written;
    }
    discard();
    if (isTaken(code)) {
        taken();
    }
    fail(std::strerror(errnoOf(code)));
}

}  // namespace vantrel
