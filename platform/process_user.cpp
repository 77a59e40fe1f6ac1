#include "platform/process_user.h"

// clang-format off
#include <windows.h>
#include <sddl.h>
// clang-format on

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/long_path.h"
#include "platform/unique_handle.h"

namespace vantrel {

namespace {

// The token's TOKEN_USER record; empty when the token cannot be read.
std::vector<std::byte> TokenUserOf(HANDLE process) {
    HANDLE raw = nullptr;
    if (OpenProcessToken(process, TOKEN_QUERY, &raw) == 0) {
        return {};
    }
    const UniqueHandle token = OwnHandle(raw);
    DWORD size = 0;
    GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
    std::vector<std::byte> record(size);
    if (size == 0 || GetTokenInformation(token.get(), TokenUser, record.data(), size, &size) == 0) {
        return {};
    }
    return record;
}

PSID SidOf(std::vector<std::byte>& tokenUser) {
    return reinterpret_cast<TOKEN_USER*>(tokenUser.data())->User.Sid;
}

struct LocalMemFree {
    void operator()(wchar_t* p) const { LocalFree(p); }
};

}  // namespace

QString CurrentUserSid() {
    std::vector<std::byte> me = TokenUserOf(GetCurrentProcess());
    wchar_t* raw = nullptr;
    if (me.empty() || ConvertSidToStringSidW(SidOf(me), &raw) == 0) {
        return {};
    }
    const std::unique_ptr<wchar_t, LocalMemFree> text(raw);
    return FromSystemText(text.get());
}

bool RunsAsCurrentUser(unsigned long processId) {
    const UniqueHandle process =
        OwnHandle(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (!process) {
        return false;
    }
    std::vector<std::byte> theirs = TokenUserOf(process.get());
    std::vector<std::byte> mine = TokenUserOf(GetCurrentProcess());
    return !theirs.empty() && !mine.empty() && EqualSid(SidOf(theirs), SidOf(mine)) != 0;
}

}  // namespace vantrel
