// The output on Windows: a temporary file beside the final name, moved into place by a move
// that fails when the name is taken.
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "crash_guard.h"
#include "crash_guard_windows.h"
#include "error.h"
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

SafeOutput::SafeOutput(std::string finalPath) : finalPath_(std::move(finalPath)) {
    if (pathExists(finalPath_)) {
        taken();
    }
    HANDLE h = INVALID_HANDLE_VALUE;
    {
        // An interrupt between creating the file and registering it would leave it behind.
        const crash_guard::InterruptsHeld held;
        std::string name;
        h = createNewFile(prefixOf(finalPath_), ".vantrel-convert-", GENERIC_READ | GENERIC_WRITE,
                          FILE_ATTRIBUTE_NORMAL, name);
        if (h == INVALID_HANDLE_VALUE) {
            fail(std::strerror(errnoOf(GetLastError())));
        }
        tempPath_ = name;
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

void SafeOutput::commit() {
    // The first failure's reason is reported; errno is read only right after a call failed.
    std::FILE* f = file_.get();
    int err = flushFailure(f);
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(f)));
    if (err == 0 && !FlushFileBuffers(handle)) {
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
    if (MoveFileExW(widen(tempPath_).c_str(), widen(finalPath_).c_str(), MOVEFILE_WRITE_THROUGH)) {
        committed_ = true;
        crash_guard::setTemporaryFile(nullptr);
        return;
    }
    const DWORD code = GetLastError();
    discard();
    if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS) {
        taken();
    }
    fail(std::strerror(errnoOf(code)));
}

}  // namespace vantrel
