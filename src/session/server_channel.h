// The orders' and the queries' channel over the process's transport. The
// policy the transport does not know sits here: a send that finds the
// session lost restores it first (Reconnect), and no request goes out on a
// connection whose login has not yet succeeded (the gate handed to the
// transport).
//
// Threading: any caller thread; the transport serialises frames and the
// session runs one Reconnect at a time.
#pragma once

#include "core/session_state.h"
#include "log/log.h"
#include "net/transport.h"
#include "session/request_channel.h"
#include "session/session.h"

namespace q6::session {

class ServerChannel final : public RequestChannel {
 public:
  ServerChannel(SessionState& state, net::Transport& transport, Session& session, OperationLog& log)
      : state_(state), transport_(transport), session_(session), log_(log), logged_in_(state) {}

  SendOutcome Send(const char* caller, std::string_view body, uint32_t tr_code) override;
  SendOutcome SendDirect(const char* caller, std::string_view body, uint32_t tr_code) override;
  std::string AwaitReply(const char* caller, uint32_t handle) override;
  std::optional<std::vector<uint8_t>> TakeRawReply(uint32_t handle) override;

 private:
  // Open while the session is Initialized and Connected. A reconnection
  // clears Initialized before it installs its connection and sets it again
  // only after its login.
  class LoggedInGate final : public net::SendGate {
   public:
    explicit LoggedInGate(const SessionState& state) : state_(state) {}
    bool Admits() const override;

   private:
    const SessionState& state_;
  };

  SessionState& state_;
  net::Transport& transport_;
  Session& session_;
  OperationLog& log_;
  LoggedInGate logged_in_;
};

}  // namespace q6::session
