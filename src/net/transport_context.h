// What the transport reads and writes of the session, and nothing more.
// Whoever builds the transport gathers these pieces (the component takes
// them from its session state, a test owns its own); each outlives the
// transport. Whether a request may go out, and whether to reconnect first,
// is the session's to decide (see SendGate); the transport only tells it
// when a connection ended.
//
// Threading: the counters are atomic and the texts guarded; the server
// settings and the error texts are written only by init_q6, while no
// transport call runs.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "core/guarded_text.h"
#include "core/server_settings.h"

namespace q6::net {

struct TransportContext {
  const GuardedText& user_id;    // goes into every request header
  const ServerSettings& server;  // where Connect goes
  const std::map<int32_t, std::string>& error_texts;  // err_code.txt, for server error codes
  // The link's own state: g_sSocketError, the tick of the last text request
  // (for the keep-alive) and today's handle multiplier.
  GuardedText& socket_error;
  std::atomic<uint32_t>& last_send_tick;
  const std::atomic<int>& multiplier_index;
  // Called whenever the connection requests go out on ends (and by every
  // Disconnect), under the transport's connection lock: it must not call
  // back into the transport.
  std::function<void()> connection_ended;
};

// Asked once a request's connection has been taken and before anything is
// sent: a request the gate holds back is not sent. The session passes one
// so that no order or query overtakes the login of a reconnection on its
// new connection.
class SendGate {
 public:
  virtual bool Admits() const = 0;

 protected:
  ~SendGate() = default;
};

}  // namespace q6::net
