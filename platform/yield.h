#pragma once

namespace vantrel {

// Lets pending window events run. Long procedures call this at fixed points so the window
// stays responsive; other event procedures may run inside it, by design.
void YieldToMessageLoop();

}  // namespace vantrel
