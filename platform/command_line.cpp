#include "platform/command_line.h"

#ifdef _WIN32
#include <windows.h>
// windows.h first
#include <shellapi.h>

#include <memory>
#else
#include "platform/file_names.h"
#endif

namespace vantrel {

#ifdef _WIN32

QStringList CommandLineArguments(int /*argc*/, const char* const* /*argv*/) {
    int count = 0;
    const std::unique_ptr<LPWSTR, decltype(&::LocalFree)> words(
        ::CommandLineToArgvW(::GetCommandLineW(), &count), &::LocalFree);
    QStringList args;
    for (int i = 1; words && i < count; ++i) {
        args << QString::fromWCharArray(words.get()[i]);
    }
    return args;
}

#else

QStringList CommandLineArguments(int argc, const char* const* argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i) {
        args << DecodeFileName(argv[i]);  // a path keeps its bytes, UTF-8 or not
    }
    return args;
}

#endif

}  // namespace vantrel
