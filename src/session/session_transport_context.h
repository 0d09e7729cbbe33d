// The transport's pieces of the session state: what the component (and a
// test that runs a whole session) hands to net::Transport. A connection that
// ends clears Connected, so that the reconnect timer and the next order see
// it down.
#pragma once

#include "core/session_state.h"
#include "net/transport_context.h"

namespace q6::session {

inline net::TransportContext TransportContextOf(SessionState& state) {
  return {state.user_id,        state.server,         state.error_texts,
          state.socket_error,   state.last_send_tick, state.multiplier_index,
          [&state] { state.flags.Clear(kConnected); }};
}

}  // namespace q6::session
