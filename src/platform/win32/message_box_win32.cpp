/*
 * Shows an ownerless system message box and returns MessageBoxA's result.
 */
#include <windows.h>

#include "platform/message_box.h"

namespace q6::platform {

int ShowSystemMessageBox(const char* text, const char* caption, unsigned style) {
  return MessageBoxA(nullptr, text, caption, style);
}

}  // namespace q6::platform
