// Windows only, beside crash_guard.h: a file that is still open is only marked for deletion, and
// goes when the process has ended. Given the open handle, the guard closes it first, so that the
// temporary file is gone by the time anyone sees the process end.
#pragma once

namespace vantrel::crash_guard {

// The open handle of the file named by setTemporaryFile; nullptr once it is closed.
void setTemporaryHandle(void* handle);

}  // namespace vantrel::crash_guard
