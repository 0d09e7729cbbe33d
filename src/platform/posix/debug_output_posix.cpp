/*
 * Sends debug text to syslog, and reads Q6_DEBUG_OUTPUT once, on the first call to
 * DebugOutputWanted.
 */
#include <syslog.h>

#include <cstdlib>
#include <cstring>

#include "platform/debug_output.h"

namespace q6::platform {

void DebugOutput(const char* text) {
  if (text == nullptr) return;
  syslog(LOG_USER | LOG_DEBUG, "%s", text);
}

bool DebugOutputWanted() {
  static const bool wanted = [] {
    const char* value = std::getenv("Q6_DEBUG_OUTPUT");
    return value != nullptr && std::strcmp(value, "1") == 0;
  }();
  return wanted;
}

}  // namespace q6::platform
