// Fakes for the certificate cache's collaborators.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "cert/cert_session.h"
#include "cert/signer.h"

namespace q6::cert {

// Signs by echoing: the signature is "SIG+" followed by the data. A
// credentials password of "wrong" fails with the text "wrong password";
// `signature_override` replaces every signature.
class FakeSigner : public Signer {
 public:
  int SignWithCredentials(const CaCredentials& credentials, const std::string& data,
                          std::string* out) override {
    std::lock_guard<std::mutex> lock(mutex_);
    signed_.push_back(data);
    if (credentials.password == "wrong") {
      *out = "wrong password";
      return 1004;
    }
    *out = signature_override_.empty() ? "SIG+" + data : signature_override_;
    return 0;
  }
  std::vector<std::string> Signed() {
    std::lock_guard<std::mutex> lock(mutex_);
    return signed_;
  }
  void OverrideSignature(std::string s) {
    std::lock_guard<std::mutex> lock(mutex_);
    signature_override_ = std::move(s);
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> signed_;
  std::string signature_override_;
};

class FakeSession : public CertSession {
 public:
  std::string LoginUserId() override { return login_user; }
  bool SessionStarted() override { return started; }
  bool CertVerified() override { return verified; }
  void SetCertVerified(bool on) override { verified = on; }
  std::optional<std::string> HolderIdOf(const std::string& branch, const std::string& acct) override {
    auto it = holders.find(branch + "/" + acct);
    if (it == holders.end()) return std::nullopt;
    return it->second;
  }
  std::string SendTr100040(const std::string& key, const std::string& body) override {
    sent.push_back({key, body});
    return reply;
  }

  std::string login_user = "A123456789";
  std::atomic<bool> started{true};  // init_q6 succeeded
  std::atomic<bool> verified{false};
  std::map<std::string, std::string> holders;  // "branch/acct" -> holder id
  std::string reply = "OK";
  struct Sent {
    std::string key;
    std::string body;
  };
  std::vector<Sent> sent;  // written only by the caller's thread
};

}  // namespace q6::cert
