#include "input_file.h"

#include <cerrno>
#include <cstring>

#include "error.h"

#ifdef _WIN32
#include <cstdio>
#include <memory>
#else
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vantrel {
namespace {

[[noreturn]] void unreadable(int err) {
    std::string why;
    switch (err) {
        case ENOENT:
            why = "the file does not exist";
            break;
        case EACCES:
        case EPERM:
            why = "the file cannot be opened: permission denied";
            break;
        case EISDIR:
            why = "this is a folder, not a file";
            break;
        default:
            why = std::string("the file cannot be read: ") + std::strerror(err);
            break;
    }
    throw ConvertError(ExitCode::InputUnreadable, why);
}

}  // namespace

#ifdef _WIN32
InputFile::InputFile(const std::string& path) {
    // Windows builds read the whole file; mapping is a later optimisation there.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f) {
        unreadable(errno);
    }
    std::fseek(f.get(), 0, SEEK_END);
    const long size = std::ftell(f.get());
    std::fseek(f.get(), 0, SEEK_SET);
    if (size <= 0) {
        size_ = 0;
        return;
    }
    owned_.resize(static_cast<std::size_t>(size));
    size_ = std::fread(owned_.data(), 1, owned_.size(), f.get());
    data_ = owned_.data();
}
InputFile::~InputFile() = default;
#else
InputFile::InputFile(const std::string& path) {
    // Non-blocking: opening a FIFO for reading would otherwise wait for a writer forever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        unreadable(errno);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        unreadable(err);
    }
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        unreadable(EISDIR);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        throw ConvertError(ExitCode::InputUnreadable, "this is not a regular file");
    }
    size_ = static_cast<std::size_t>(st.st_size);
    if (size_ > 0) {
        void* p = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
        if (p == MAP_FAILED) {
            const int err = errno;
            ::close(fd);
            unreadable(err);
        }
        data_ = static_cast<const std::uint8_t*>(p);
        mapped_ = true;
    }
    ::close(fd);
}

InputFile::~InputFile() {
    if (mapped_) {
        ::munmap(const_cast<std::uint8_t*>(data_), size_);
    }
}
#endif

}  // namespace vantrel
