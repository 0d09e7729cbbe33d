// Checks the signature of a certificate registration with OpenSSL: a Base64
// (no line breaks) DER PKCS#7 SignedData with its content attached, digest
// SHA-256, signed with the user's certificate, whose chain ends at the
// configured CA.
#pragma once

#include <string>
#include <string_view>

namespace q6sim {

struct SignatureCheck {
  bool ok = false;
  std::string reason;   // why not, readable (ASCII)
  std::string content;  // the signed content, when ok
};

SignatureCheck VerifySignature(std::string_view base64_der, const std::string& user_cert_pem_path,
                               const std::string& ca_pem_path);

}  // namespace q6sim
