#include "windows_files.h"

#include <fcntl.h>
#include <io.h>

#include <cstdint>

#include "windows_text.h"

namespace vantrel {

std::string prefixOf(const std::string& path) {
    const auto sep = path.find_last_of("/\\");
    if (sep != std::string::npos) {
        return path.substr(0, sep + 1);
    }
    return path.size() >= 2 && path[1] == ':' ? path.substr(0, 2) : std::string();
}

HANDLE createNewFile(const std::string& prefix, const char* stem, DWORD access, DWORD flags,
                     std::string& name) {
    const std::string base = prefix + stem + std::to_string(GetCurrentProcessId()) + "-";
    for (unsigned n = 0; n < 1000; ++n) {
        name = base + std::to_string(n);
        const HANDLE h = CreateFileW(widen(name).c_str(), access, FILE_SHARE_DELETE, nullptr,
                                     CREATE_NEW, flags, nullptr);
        if (h != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) {
            return h;
        }
    }
    return INVALID_HANDLE_VALUE;
}

std::FILE* streamOf(HANDLE h, const char* mode) {
    const int fd = _open_osfhandle(reinterpret_cast<std::intptr_t>(h), _O_BINARY);
    if (fd < 0) {
        CloseHandle(h);
        return nullptr;
    }
    std::FILE* f = _fdopen(fd, mode);
    if (f == nullptr) {
        _close(fd);
    }
    return f;
}

}  // namespace vantrel
