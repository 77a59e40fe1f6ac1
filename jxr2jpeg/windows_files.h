// Windows only: new files made by their wide names, for the output and the scratch files.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>

namespace vantrel {

// Everything before the name in `path`: the folder with its separator, a drive ("D:"), or
// nothing.
std::string prefixOf(const std::string& path);

// A new file named `prefix` + `stem` + a number that is free there, opened with delete sharing;
// `name` receives its name. INVALID_HANDLE_VALUE with GetLastError() set on failure.
HANDLE createNewFile(const std::string& prefix, const char* stem, DWORD access, DWORD flags,
                     std::string& name);

// A stdio stream that owns `h`; nullptr (and `h` closed) when none can be made.
std::FILE* streamOf(HANDLE h, const char* mode);

}  // namespace vantrel
