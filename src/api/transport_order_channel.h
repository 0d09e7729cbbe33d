// The order flows' channel to the server over the process's transport: the
// send-and-wait pair, and the price changes' direct send of a frame they
// fill themselves. Every change the transport's interface goes through
// touches only this file and its .cpp.
//
// Threading: any caller thread; the transport serialises frames.
#pragma once

#include "core/session_state.h"
#include "net/transport.h"
#include "orders/order_ports.h"

namespace q6::api {

class TransportOrderChannel : public orders::OrderChannel {
 public:
  TransportOrderChannel(SessionState& session, net::Transport& transport)
      : session_(session), transport_(transport) {}

  orders::SendOutcome Send(std::string_view caller, std::string_view body, uint16_t tr_code) override;
  std::string AwaitReply(uint32_t handle) override;
  orders::SendOutcome SendDirect(std::string_view caller, std::string_view body, uint16_t tr_code) override;

 private:
  SessionState& session_;
  net::Transport& transport_;
};

}  // namespace q6::api
