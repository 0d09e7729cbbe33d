// The signatures and certificate views the entry points return, as bytes.
// Pure OpenSSL work over a credential; no library state.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "credential.h"

namespace q6::signer {

// DER of a PKCS#7 SignedData over data: content attached, SHA-256, the
// certificate included. Nothing when OpenSSL refuses.
std::optional<std::string> SignPkcs7Attached(const Credential& credential, std::string_view data);

// Raw PKCS#1 v1.5 signature with SHA-256 (for an RSA key).
std::optional<std::string> SignPkcs1Sha256(const Credential& credential, std::string_view data);

std::string CertificateDer(X509* certificate);
// Upper-case hexadecimal, no separators.
std::string SerialHex(X509* certificate);

// Standard alphabet with padding, on one line.
std::string Base64(std::string_view bytes);

}  // namespace q6::signer
