// Throwaway certificates for the tests, made with OpenSSL at test time in a
// temporary folder (no key is ever committed): a CA, a user certificate it
// issued, and signatures over a text in the shape the client sends.
#pragma once

#include <string>

#include "support/temp_folder.h"

namespace q6sim::testing {

enum class SignatureKind { kGood, kDetached, kSha1 };

class TestPki {
 public:
  // Writes <folder>/<name>/ca.pem and <folder>/<name>/user.pem (CN = user).
  TestPki(const q6::testing::TempFolder& folder, const std::string& name, const std::string& user);
  ~TestPki();
  TestPki(const TestPki&) = delete;
  TestPki& operator=(const TestPki&) = delete;

  const std::string& ca_path() const { return ca_path_; }
  const std::string& user_path() const { return user_path_; }
  // Base64 (no line breaks) of a DER PKCS#7 SignedData over content.
  std::string Sign(const std::string& content, SignatureKind kind = SignatureKind::kGood) const;

 private:
  struct Keys;
  Keys* keys_;
  std::string ca_path_;
  std::string user_path_;
};

// A signature token: "0000", length, encoded signature, "0000", length,
// encoded 10-byte key.
std::string SignToken(const std::string& signature_base64, const std::string& key);
// The 4106-byte registration body for a signature and a 10-byte key.
std::string CertificateBody(const std::string& signature_base64, const std::string& key);

}  // namespace q6sim::testing
