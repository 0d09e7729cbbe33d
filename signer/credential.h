// Opening a user's PKCS#12 file and checking that its certificate may sign
// for that user now. Pure OpenSSL work: no library state, no texts.
#pragma once

#include <ctime>
#include <string>

#include "openssl_types.h"

namespace q6::signer {

struct Credential {
  KeyPtr key;
  X509Ptr certificate;
};

// Why a credential could not be opened; `detail` is technical text (UTF-8)
// for the error message.
enum class OpenFailure { kNone, kFileMissing, kBadFile, kWrongPassword, kOtherUser, kExpired, kNotYetValid };

struct OpenResult {
  OpenFailure failure = OpenFailure::kNone;
  std::string detail;
};

// Opens the file with the password (UTF-8) and checks the certificate:
// its subject's commonName must equal user_id (UTF-8) once trailing blanks
// are removed from user_id, byte for byte, and `now` must lie inside its
// validity period. On success fills *out.
OpenResult OpenCredential(const std::string& pfx_path, const std::string& password,
                          const std::string& user_id, std::time_t now, Credential* out);

// The subject's first commonName as UTF-8; empty when there is none.
std::string CommonName(X509* certificate);

}  // namespace q6::signer
