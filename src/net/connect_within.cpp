/*
 * Starts an IPv4 connect and polls it in real-time steps, checking `ended` and the clock's whole
 * limit before each; a state of 0 means pending, below 0 failed, above 0 connected.
 */
#include "net/connect_within.h"

#include <algorithm>

namespace q6::net {

ConnectOutcome ConnectWithin(platform::SocketHandle s, uint32_t address, uint16_t port,
                             platform::Clock& clock, const ConnectLimits& limits,
                             const std::function<bool()>& ended, int* error) {
  *error = 0;
  const uint64_t t0 = clock.TickCount64();
  int state = platform::StartConnectIPv4(s, address, port);
  while (state == 0) {
    if (ended && ended()) return ConnectOutcome::kEnded;
    const uint64_t elapsed = clock.TickCount64() - t0;
    if (elapsed >= limits.whole_ms) return ConnectOutcome::kTimedOut;
    // The last step gets only the time left: 29500 of 30000 ms elapsed waits 500.
    const int64_t step =
        std::min<int64_t>(limits.step_ms, static_cast<int64_t>(limits.whole_ms - elapsed));
    state = platform::WaitConnected(s, step);
  }
  if (state < 0) {
    *error = platform::LastSocketError();
    return ConnectOutcome::kFailed;
  }
  return ConnectOutcome::kConnected;
}

}  // namespace q6::net
