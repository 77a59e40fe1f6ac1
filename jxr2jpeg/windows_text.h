// UTF-8, the converter's own text, to and from UTF-16, the text of the Windows wide calls.
// Going through the wide calls keeps names outside the ANSI code page intact.
#pragma once

#include <string>
#include <string_view>

namespace vantrel {

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

// errno's counterpart of a Windows error code, so that reasons read as on other systems.
int errnoOf(unsigned long windowsError);

}  // namespace vantrel
