#include <io.h>
#include <windows.h>

#include "terminal.h"

namespace vantrel {

bool stderrIsTerminal() {
    DWORD mode = 0;
    const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    // Where the console knows the control sequences that redraw the line.
    return GetConsoleMode(err, &mode) &&
           SetConsoleMode(err, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

std::size_t terminalColumns() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info)) {
        const int width = info.srWindow.Right - info.srWindow.Left + 1;
        if (width > 10) {
            return static_cast<std::size_t>(width);
        }
    }
    return 80;
}

}  // namespace vantrel
