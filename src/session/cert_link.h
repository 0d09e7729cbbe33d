// The certificate cache's view of the session: the login user, the
// CertVerified flag, the account table and the registration exchange
// (TR100040) over the transport.
#pragma once

#include "cert/cert_session.h"
#include "core/session_state.h"
#include "net/transport.h"
#include "session/session.h"

namespace q6::session {

class CertLink final : public cert::CertSession {
 public:
  CertLink(SessionState& state, net::Transport& transport, Session& session)
      : state_(state), transport_(transport), session_(session) {}

  std::string LoginUserId() override { return state_.user_id.Get(); }
  bool SessionStarted() override { return state_.flags.Test(kInitialized); }
  bool CertVerified() override { return state_.flags.Test(kCertVerified); }
  // Setting the flag also lets report delivery be registered (again).
  void SetCertVerified(bool on) override;
  std::optional<std::string> HolderIdOf(const std::string& branch, const std::string& acct) override;
  std::string SendTr100040(const std::string& key, const std::string& body) override;

 private:
  SessionState& state_;
  net::Transport& transport_;
  Session& session_;
};

}  // namespace q6::session
