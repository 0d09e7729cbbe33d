// The transport's pieces of the session state: what the component (and a
// test that runs a whole session) hands to net::Transport.
#pragma once

#include "core/session_state.h"
#include "net/transport_context.h"

namespace q6::session {

inline net::TransportContext TransportContextOf(SessionState& state) {
  return {state.user_id,      state.server,         state.error_texts,    state.flags,
          state.socket_error, state.caller_name,    state.last_send_tick, state.multiplier_index};
}

}  // namespace q6::session
