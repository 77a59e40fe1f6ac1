#include "terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace vantrel {

bool stderrIsTerminal() {
    return ::isatty(2) == 1;
}

std::size_t terminalColumns() {
    winsize size{};
    if (::ioctl(2, TIOCGWINSZ, &size) == 0 && size.ws_col > 10) {
        return size.ws_col;
    }
    return 80;
}

}  // namespace vantrel
