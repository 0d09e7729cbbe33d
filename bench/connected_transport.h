// The component's transport as the process wires it, connected to a
// loopback server with its receive thread running: what the query and
// transport benchmarks measure through.
#pragma once

#include <cstdint>

#include "core/session_state.h"
#include "log/log.h"
#include "net/transport.h"
#include "platform/clock.h"
#include "session/session_transport_context.h"

namespace q6::bench {

inline constexpr char kBenchUser[] = "A123456789";

struct ConnectedTransport {
  explicit ConnectedTransport(uint16_t port) {
    session.user_id.Set(kBenchUser);
    session.server.address = "127.0.0.1";
    session.server.port = port;
    if (transport.Connect() == 0) {
      session.flags.Set(kConnected);
      transport.StartReceiveThread();
    }
  }

  SessionState session;
  OperationLog log{platform::SystemClock(), [](const char*) {}};
  net::Transport transport{session::TransportContextOf(session), log, platform::SystemClock()};
};

}  // namespace q6::bench
