// Windows: the process may no longer start programs or make code at run time. Files cannot be
// limited for a process already running; the call is looked up, since systems before Windows 8
// lack it, and a refusal (older systems, Wine) leaves the conversion as it was.
#include <windows.h>

#include "sandbox.h"

namespace vantrel {
namespace {

using SetPolicy = BOOL(WINAPI*)(PROCESS_MITIGATION_POLICY, PVOID, SIZE_T);

SetPolicy findSetPolicy() {
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    if (kernel == nullptr) {
        return nullptr;
    }
    // Through void*: a plain cast between unrelated function types draws a warning.
    return reinterpret_cast<SetPolicy>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "SetProcessMitigationPolicy")));
}

}  // namespace

SandboxState enterSandbox(const SandboxPaths& /*paths*/) {
    const SetPolicy setPolicy = findSetPolicy();
    if (setPolicy == nullptr) {
        return {};
    }
    PROCESS_MITIGATION_CHILD_PROCESS_POLICY children{};
    children.NoChildProcessCreation = 1;
    PROCESS_MITIGATION_DYNAMIC_CODE_POLICY code{};
    code.ProhibitDynamicCode = 1;
    const bool noChildren =
        setPolicy(ProcessChildProcessPolicy, &children, sizeof children) != FALSE;
    const bool noCode = setPolicy(ProcessDynamicCodePolicy, &code, sizeof code) != FALSE;
    SandboxState state;
    state.callsLimited = noChildren && noCode;
    return state;
}

}  // namespace vantrel
