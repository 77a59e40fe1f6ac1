#include "platform/make_folder.h"

#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>

#include <QDir>

#include "platform/long_path.h"
#else
#include "platform/file_names.h"
#endif

namespace vantrel {

#ifdef _WIN32

namespace {

bool IsFolder(const std::wstring& path) {
    const DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The C runtime below std::filesystem stops at MAX_PATH; the system's own calls do not. The
// folders above are made first, each through the long form.
DWORD MakeFolders(const std::filesystem::path& folder) {
    const std::wstring native = LongPathForSystem(FromSystemText(folder.native()));
    if (IsFolder(native)) {
        return ERROR_SUCCESS;
    }
    const std::filesystem::path parent = folder.parent_path();
    if (!parent.empty() && parent != folder && folder.has_relative_path()) {
        if (const DWORD error = MakeFolders(parent); error != ERROR_SUCCESS) {
            return error;
        }
    }
    if (CreateDirectoryW(native.c_str(), nullptr) != 0) {
        return ERROR_SUCCESS;
    }
    const DWORD error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS) {
        return IsFolder(native) ? ERROR_SUCCESS : ERROR_DIRECTORY;
    }
    return error;
}

}  // namespace

std::optional<QString> MakeFolderPath(const QString& path) {
    // Without trailing separators, the folder above each one is its parent in the text.
    QString native = QDir::toNativeSeparators(path);
    while (native.size() > 3 && native.endsWith(QLatin1Char('\\'))) {
        native.chop(1);
    }
    const DWORD error = MakeFolders(std::filesystem::path(native.toStdWString()));
    if (error == ERROR_SUCCESS) {
        return std::nullopt;
    }
    return QString::fromLocal8Bit(
        std::error_code(static_cast<int>(error), std::system_category()).message());
}

#else

std::optional<QString> MakeFolderPath(const QString& path) {
    const std::filesystem::path native(EncodeFileName(path).toStdString());
    std::error_code error;
    std::filesystem::create_directories(native, error);
    if (!error && std::filesystem::is_directory(native, error)) {
        return std::nullopt;
    }
    if (!error) {
        error = std::make_error_code(std::errc::not_a_directory);
    }
    return QString::fromLocal8Bit(error.message().c_str());
}

#endif

}  // namespace vantrel
