// The query channel over the process's transport: send_to_server_sock1 with
// g_szCallerName set, GetSock1Out, and the binary body of a reply.
//
// Threading: safe from any caller thread, as the transport is.
#pragma once

#include "core/session_state.h"
#include "net/transport.h"
#include "queries/query_ports.h"

namespace q6 {

class TransportQueryChannel : public queries::QueryChannel {
 public:
  TransportQueryChannel(net::Transport& transport, SessionState& session)
      : transport_(transport), session_(session) {}

  queries::SendOutcome Send(const char* caller, std::string_view body, uint32_t tr_code) override;
  std::string AwaitReply(uint32_t handle) override;
  std::optional<std::vector<uint8_t>> TakeRawReply(uint32_t handle) override;

 private:
  net::Transport& transport_;
  SessionState& session_;
};

}  // namespace q6
