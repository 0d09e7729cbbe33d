// What the certificate cache needs from the session: the login user, the
// CertVerified flag, the account table and the registration exchange with
// the order server. The component implements it over its session state and
// transport; tests pass a fake.
#pragma once

#include <optional>
#include <string>

namespace q6::cert {

class CertSession {
 public:
  virtual ~CertSession() = default;
  // UserId: blank-padded to at least 10 bytes, upper-cased.
  virtual std::string LoginUserId() = 0;
  // init_q6 has succeeded and log_out has not ended the session: the
  // signing library is loaded and its worker runs.
  virtual bool SessionStarted() = 0;
  virtual bool CertVerified() = 0;
  virtual void SetCertVerified(bool on) = 0;
  // The holder id (first 10 bytes) of the account, or nothing when the
  // account is not in the account table.
  virtual std::optional<std::string> HolderIdOf(const std::string& branch, const std::string& acct) = 0;
  // Frames the TR100040 body with the key in the header's user field,
  // sends it, waits for its reply and returns the reply text.
  virtual std::string SendTr100040(const std::string& key, const std::string& body) = 0;
};

}  // namespace q6::cert
