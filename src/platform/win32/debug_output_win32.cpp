#include <windows.h>

#include "platform/debug_output.h"

namespace q6::platform {

void DebugOutput(const char* text) {
  if (text != nullptr) OutputDebugStringA(text);
}

// Debug viewers listen without attaching as a debugger, so the copy stays on.
bool DebugOutputWanted() { return true; }

}  // namespace q6::platform
