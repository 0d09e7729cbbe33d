// A user's PKCS#12 file opened through CryptoAPI, and what the entry points
// make of it. No library state and no texts here.
#pragma once

#include <windows.h>
#include <wincrypt.h>

#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace q6::signer {

// The imported store and the certificate that has the private key. The
// import creates a key container; it is deleted with the credential, so a
// process that selects many certificates leaves none behind.
class Credential {
 public:
  Credential(HCERTSTORE store, PCCERT_CONTEXT certificate, std::wstring container);
  ~Credential();
  Credential(const Credential&) = delete;
  Credential& operator=(const Credential&) = delete;

  PCCERT_CONTEXT Certificate() const { return certificate_; }

 private:
  HCERTSTORE store_;
  PCCERT_CONTEXT certificate_;
  std::wstring container_;
};

enum class OpenFailure { kNone, kFileMissing, kBadFile, kWrongPassword, kOtherUser, kExpired, kNotYetValid };

struct OpenResult {
  OpenFailure failure = OpenFailure::kNone;
  std::string detail;  // technical text (UTF-8) for the error message
};

// Opens the file with the password and checks the certificate: its
// subject's commonName must equal user_id once trailing blanks are removed,
// and now must lie inside its validity period. On success fills *out.
OpenResult OpenCredential(const std::u16string& pfx_path, const std::u16string& password,
                          const std::u16string& user_id, std::unique_ptr<Credential>* out);

// DER of a PKCS#7 SignedData over data: content attached, SHA-256, the
// certificate included. Nothing when CryptoAPI refuses.
std::optional<std::string> SignPkcs7Attached(const Credential& credential, std::string_view data);
// Raw PKCS#1 v1.5 signature with SHA-256, most significant byte first.
std::optional<std::string> SignPkcs1Sha256(const Credential& credential, std::string_view data);

std::string CertificateDer(const Credential& credential);
// Upper-case hexadecimal without leading zero bytes.
std::string SerialHex(const Credential& credential);
// Standard alphabet with padding, on one line.
std::string Base64(std::string_view bytes);

}  // namespace q6::signer
