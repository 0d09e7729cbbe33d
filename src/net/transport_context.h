// What the transport reads and writes of the session, and nothing more.
// Whoever builds the transport gathers these pieces (the component takes
// them from its session state, a test owns its own); each outlives the
// transport.
//
// Threading: the flags and counters are atomic and the texts guarded; the
// server settings and the error texts are written only by init_q6, while no
// transport call runs.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <string>

#include "core/guarded_text.h"
#include "core/server_settings.h"
#include "core/session_flags.h"

namespace q6::net {

struct TransportContext {
  const GuardedText& user_id;    // goes into every request header
  const ServerSettings& server;  // where Connect goes
  const std::map<int32_t, std::string>& error_texts;  // err_code.txt, for server error codes
  // Initialized and Connected decide whether a send reconnects or may go
  // out; Connected is cleared when the connection ends.
  SessionFlags& flags;
  // The link's own state: g_sSocketError, g_szCallerName, the tick of the
  // last text request (for the keep-alive) and today's handle multiplier.
  GuardedText& socket_error;
  std::atomic<const char*>& caller_name;
  std::atomic<uint32_t>& last_send_tick;
  const std::atomic<int>& multiplier_index;
};

}  // namespace q6::net
