#include "input_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "error.h"

namespace vantrel {

InputFile::InputFile(const std::string& path) {
    // Non-blocking: opening a FIFO for reading would otherwise wait for a writer forever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        throwUnreadable(errno);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        throwUnreadable(err);
    }
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        throwUnreadable(EISDIR);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        throw ConvertError(ExitCode::InputUnreadable, "this is not a regular file");
    }
    size_ = static_cast<std::size_t>(st.st_size);
    modified_ = {st.st_mtim.tv_sec, static_cast<std::uint32_t>(st.st_mtim.tv_nsec)};
    device_ = st.st_dev;
    file_ = st.st_ino;
    if (size_ > 0) {
        void* p = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
        if (p == MAP_FAILED) {
            const int err = errno;
            ::close(fd);
            throwUnreadable(err);
        }
        data_ = static_cast<const std::uint8_t*>(p);
        mapped_ = true;
    }
    ::close(fd);
}

bool InputFile::isSameFile(const std::string& path) const {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && st.st_dev == device_ && st.st_ino == file_;
}

InputFile::~InputFile() {
    if (mapped_) {
        ::munmap(const_cast<std::uint8_t*>(data_), size_);
    }
}

}  // namespace vantrel
