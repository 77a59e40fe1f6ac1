// The input on Windows: opened by its wide name and mapped read-only.
#include <windows.h>

#include <cerrno>
#include <cstring>

#include "error.h"
#include "input_file.h"
#include "windows_text.h"

namespace vantrel {
namespace {

struct HandleClose {
    HANDLE handle;
    ~HandleClose() { CloseHandle(handle); }
};

}  // namespace

InputFile::InputFile(const std::string& path) {
    // Backup semantics open a folder too, so that it can be told apart from a locked file.
    const HANDLE file = CreateFileW(
        widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        throwUnreadable(errnoOf(GetLastError()));
    }
    const HandleClose closeFile{file};
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileInformationByHandle(file, &info) &&
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        throwUnreadable(EISDIR);
    }
    // FILETIME counts 100 ns steps from 1601.
    const std::uint64_t ticks = (std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) |
                                info.ftLastWriteTime.dwLowDateTime;
    constexpr std::uint64_t k1970 = 116444736000000000ULL;
    if (ticks > k1970) {
        const auto since1970 = static_cast<std::int64_t>(ticks - k1970);
        modified_ = {since1970 / 10000000, static_cast<std::uint32_t>(since1970 % 10000000) * 100};
    }
    device_ = info.dwVolumeSerialNumber;
    file_ = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    // A device or a pipe could block or never end.
    if (GetFileType(file) != FILE_TYPE_DISK) {
        throw ConvertError(ExitCode::InputUnreadable, "this is not a regular file");
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size)) {
        throwUnreadable(errnoOf(GetLastError()));
    }
    size_ = static_cast<std::size_t>(size.QuadPart);
    if (size_ == 0) {
        return;
    }
    const HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (mapping == nullptr) {
        throwUnreadable(errnoOf(GetLastError()));
    }
    const HandleClose closeMapping{mapping};
    data_ = static_cast<const std::uint8_t*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
    if (data_ == nullptr) {
        throwUnreadable(errnoOf(GetLastError()));
    }
    mapped_ = true;
}

bool InputFile::isSameFile(const std::string& path) const {
    const HANDLE other =
        CreateFileW(widen(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (other == INVALID_HANDLE_VALUE) {
        return false;
    }
    const HandleClose closeOther{other};
    BY_HANDLE_FILE_INFORMATION info{};
    return GetFileInformationByHandle(other, &info) && info.dwVolumeSerialNumber == device_ &&
           ((std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow) == file_;
}

InputFile::~InputFile() {
    if (mapped_) {
        UnmapViewOfFile(data_);
    }
}

}  // namespace vantrel
