#include "oriented_picture.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "error.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace vantrel {
namespace {

[[noreturn]] void scratchFailed() {
    const int err = fileErrno();
    throw ConvertError(ExitCode::OutputUnwritable, std::strerror(err != 0 ? err : EIO));
}

}  // namespace

OrientedPicture::OrientedPicture(Orientation o, std::uint32_t width, std::uint32_t height,
                                 const std::string& scratchFolder, std::size_t stripBytes)
    : orientation_(o), width_(width), height_(height), scratch_(scratchFolder) {
    const OrientedSize out = orientedSize(o, width, height);
    // One output row needs a stored row, or a stored column when the picture turns.
    const std::size_t perRow = 3 * static_cast<std::size_t>(swapsSides(o) ? height : width);
    rowsPerStrip_ =
        static_cast<std::uint32_t>(std::clamp<std::size_t>(stripBytes / perRow, 1, out.height));
    row_.resize(3 * static_cast<std::size_t>(out.width));
}

void OrientedPicture::append(const std::uint8_t* rows, std::uint32_t count, std::size_t stride) {
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(width_);
    std::FILE* f = scratch_.file();
    for (std::uint32_t i = 0; i < count; ++i) {
        errno = 0;
        if (std::fwrite(rows + i * stride, 1, rowBytes, f) != rowBytes) {
            scratchFailed();
        }
    }
}

void OrientedPicture::readAt(std::uint64_t offset, std::uint8_t* to, std::size_t size) {
#ifdef _WIN32
    std::FILE* f = scratch_.file();
    errno = 0;
    if (_fseeki64(f, static_cast<long long>(offset), SEEK_SET) != 0 ||
        std::fread(to, 1, size, f) != size) {
        scratchFailed();
    }
#else
    while (size > 0) {
        const ssize_t n = ::pread(::fileno(scratch_.file()), to, size, static_cast<off_t>(offset));
        if (n <= 0) {
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n == 0) {
                errno = EIO;
            }
            scratchFailed();
        }
        to += n;
        offset += static_cast<std::uint64_t>(n);
        size -= static_cast<std::size_t>(n);
    }
#endif
}

void OrientedPicture::load(std::uint32_t y) {
    const OrientedSize out = orientedSize(orientation_, width_, height_);
    errno = 0;
    if (rowsInStrip_ == 0 && std::fflush(scratch_.file()) != 0) {
        scratchFailed();
    }
    firstRow_ = y / rowsPerStrip_ * rowsPerStrip_;
    rowsInStrip_ = std::min(rowsPerStrip_, out.height - firstRow_);
    loaded_ = stripFor(orientation_, width_, height_, firstRow_, rowsInStrip_);
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(loaded_.width);
    strip_.resize(rowBytes * loaded_.height);
    const std::uint64_t storedRow = 3 * std::uint64_t{width_};
    if (loaded_.width == width_) {  // whole rows: one read
        readAt(loaded_.y * storedRow, strip_.data(), strip_.size());
        return;
    }
    for (std::uint32_t i = 0; i < loaded_.height; ++i) {
        readAt((loaded_.y + i) * storedRow + 3 * std::uint64_t{loaded_.x},
               strip_.data() + i * rowBytes, rowBytes);
    }
}

const std::uint8_t* OrientedPicture::row(std::uint32_t y) {
    if (rowsInStrip_ == 0 || y < firstRow_ || y >= firstRow_ + rowsInStrip_) {
        load(y);
    }
    orientedRow(orientation_, strip_.data(), loaded_, width_, height_, y, row_.data());
    return row_.data();
}

}  // namespace vantrel
