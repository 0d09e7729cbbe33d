#include <syslog.h>

#include "platform/debug_output.h"

namespace q6::platform {

void DebugOutput(const char* text) {
  if (text == nullptr) return;
  syslog(LOG_USER | LOG_DEBUG, "%s", text);
}

}  // namespace q6::platform
