#include "platform/make_folder.h"

#include <filesystem>
#include <system_error>

#include "platform/file_names.h"

namespace vantrel {

std::optional<QString> MakeFolderPath(const QString& path) {
#ifdef _WIN32
    const std::filesystem::path native(path.toStdWString());
#else
    const std::filesystem::path native(EncodeFileName(path).toStdString());
#endif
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

}  // namespace vantrel
