// A user's certificate and private key, opened from a PKCS#12 file by the
// crypto library this build signs with: OpenSSL (openssl/) or, on Windows,
// CryptoAPI (win32/). The build links exactly one of them. Only crypto work
// here: no library state and no texts; the entry points (exports.cpp) do the
// user and validity checks and keep the selection.
#pragma once

#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace q6::signer {

enum class Validity { kValid, kNotYetValid, kExpired };

class Credential {
 public:
  virtual ~Credential() = default;

  // The subject's first commonName; empty when there is none.
  virtual std::u16string CommonName() const = 0;
  // Where `now` lies against the validity period. Outside it, *bound gets
  // the bound passed ("notBefore <time>" or "notAfter <time>").
  virtual Validity ValidityAt(std::time_t now, std::string* bound) const = 0;

  // DER of a PKCS#7 SignedData over data: content attached, SHA-256, the
  // certificate included. Nothing when the crypto library refuses.
  virtual std::optional<std::string> SignPkcs7Attached(std::string_view data) const = 0;
  // Raw PKCS#1 v1.5 signature with SHA-256, most significant byte first.
  virtual std::optional<std::string> SignPkcs1Sha256(std::string_view data) const = 0;

  virtual std::string CertificateDer() const = 0;
  // Upper-case hexadecimal, no separators.
  virtual std::string SerialHex() const = 0;
};

// Why a file could not be opened; `detail` is technical text (UTF-8) for
// the error message.
enum class OpenFailure { kNone, kFileMissing, kBadFile, kWrongPassword, kOtherUser, kExpired, kNotYetValid };

struct OpenResult {
  OpenFailure failure = OpenFailure::kNone;
  std::string detail;
};

// Opens the file with the password and finds the key and its certificate.
// Fails only with kFileMissing, kBadFile or kWrongPassword; on success
// fills *out.
OpenResult OpenCredential(const std::u16string& pfx_path, const std::u16string& password,
                          std::unique_ptr<Credential>* out);

// Starts the crypto library, before the entry points' state exists (so that
// any clean-up it runs at exit comes after that state is gone).
void StartCryptoLibrary();

// The crypto library's name, the detail of a failed signing.
extern const char kCryptoLibraryName[];

}  // namespace q6::signer
