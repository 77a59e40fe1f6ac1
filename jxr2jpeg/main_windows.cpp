// vantrel-convert on Windows: the arguments arrive as UTF-16 whatever the ANSI code page, so a
// name in any script reaches the converter intact.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "program.h"
#include "windows_text.h"

int wmain(int argc, wchar_t** argv) {
    // The same bytes as everywhere else: no CR before each LF.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    std::vector<std::string> utf8;
    for (int i = 1; i < argc; ++i) {
        utf8.push_back(vantrel::narrow(argv[i]));
    }
    const std::vector<std::string_view> args(utf8.begin(), utf8.end());
    return vantrel::runProgram(args);
}
