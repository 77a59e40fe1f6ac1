// Builds without the sandbox (sanitizers, fuzzing, valgrind runs): their tools need calls it
// refuses, such as starting the symbolizer.
#include "sandbox.h"

namespace vantrel {

SandboxState enterSandbox(const SandboxPaths& /*paths*/) {
    return {};
}

}  // namespace vantrel
