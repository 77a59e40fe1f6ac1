#pragma once

#ifdef _WIN32
#include <windows.h>
#endif

// True when a Windows test runs under Wine, which lacks a few of the system's behaviours.
inline bool UnderWine() {
#ifdef _WIN32
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
    return false;
#endif
}
