// When the reconnect timer sends a keep-alive: after 30 seconds without a
// request, judged on the 32-bit millisecond tick, which wraps every 49.7
// days.
#pragma once

#include <cstdint>

namespace q6::session {

inline constexpr uint32_t kKeepAliveIdleMs = 30000;

enum class KeepAlive { kNotYet, kDue, kDueAfterWrap };

inline KeepAlive KeepAliveDue(uint32_t last_send, uint32_t now) {
  if (last_send < now && now - last_send >= kKeepAliveIdleMs) return KeepAlive::kDue;
  // The tick wrapped since the last send (or a send happened after now was
  // read): wait until the new count reaches 30 seconds.
  if (last_send > now && now >= kKeepAliveIdleMs) return KeepAlive::kDueAfterWrap;
  return KeepAlive::kNotYet;
}

}  // namespace q6::session
