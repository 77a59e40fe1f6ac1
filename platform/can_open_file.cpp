#include "platform/can_open_file.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/long_path.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_names.h"
#endif

namespace vantrel {

bool CanOpenFile(const QString& path) {
    // A NUL would cut the path short at the system call and open another file.
    if (path.isEmpty() || path.contains(QChar(0))) {
        return false;
    }
#ifdef _WIN32
    const HANDLE h =
        CreateFileW(LongPathForSystem(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_NO_BUFFERING | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return false;
    }
    // A folder does not open this way; a device name ("COM1", "CON") does, and is no file.
    const bool isFile = GetFileType(h) == FILE_TYPE_DISK;
    CloseHandle(h);
    return isFile;
#else
    // Only regular files: opening a device or a named pipe can have effects of its own (a
    // watchdog device starts counting, a pipe waits for a writer).
    const QByteArray native = EncodeFileName(path);
    struct stat st {};
    if (::stat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return false;
    }
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool isFile = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    return isFile;
#endif
}

}  // namespace vantrel
