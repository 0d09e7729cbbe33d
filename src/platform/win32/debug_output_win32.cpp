#include <windows.h>

#include "platform/debug_output.h"

namespace q6::platform {

void DebugOutput(const char* text) {
  if (text != nullptr) OutputDebugStringA(text);
}

}  // namespace q6::platform
