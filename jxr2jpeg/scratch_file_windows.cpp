// Scratch files on Windows: deleted by the system when their handle closes, even after a crash.
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "error.h"
#include "scratch_file.h"
#include "windows_files.h"
#include "windows_text.h"

namespace vantrel {

ScratchFile::ScratchFile(const std::string& folder) {
    std::string prefix;
    if (folder.empty()) {
        std::wstring temp(MAX_PATH + 1, L'\0');
        temp.resize(GetTempPathW(static_cast<DWORD>(temp.size()), temp.data()));
        prefix = narrow(temp);
    } else {
        prefix = prefixOf(folder + "\\");
    }
    std::string name;
    const HANDLE h = createNewFile(prefix, ".vantrel-scratch-", GENERIC_READ | GENERIC_WRITE,
                                   FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, name);
    if (h == INVALID_HANDLE_VALUE) {
        throw ConvertError(ExitCode::OutputUnwritable, std::strerror(errnoOf(GetLastError())));
    }
    file_.reset(streamOf(h, "w+b"));
    if (!file_) {
        throwIfOutOfMemory(errno);
        throw ConvertError(ExitCode::OutputUnwritable, std::strerror(errno));
    }
}

}  // namespace vantrel
