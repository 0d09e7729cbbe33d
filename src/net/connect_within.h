// Connecting a socket within a time limit. The operating system would wait
// about two minutes for a server that drops connection requests; the
// component never waits longer than its own limit, and whoever started the
// connect can end it early.
//
// Threading: any thread; the socket is the caller's until the call returns.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/clock.h"
#include "platform/socket.h"

namespace q6::net {

struct ConnectLimits {
  uint64_t whole_ms = 30000;  // the connect as a whole, on the injected clock
  int64_t step_ms = 2000;     // longest real-time wait between looks at the clock
};

enum class ConnectOutcome {
  kConnected,
  kFailed,    // refused, unreachable, or shut down meanwhile (*error tells)
  kTimedOut,  // no answer within whole_ms
  kEnded,     // `ended` said so between two steps
};

// Connects s to address:port (network byte order) within limits.whole_ms on
// `clock`, waiting in real-time steps of at most limits.step_ms; `ended`
// (may be empty) is asked before every step. On kFailed *error holds the
// socket error number, else 0. Connected, the socket blocks again; after
// any other outcome it is of no further use and the caller closes it.
ConnectOutcome ConnectWithin(platform::SocketHandle s, uint32_t address, uint16_t port,
                             platform::Clock& clock, const ConnectLimits& limits,
                             const std::function<bool()>& ended, int* error);

}  // namespace q6::net
