/*
 * Produces the byte forms the entry points return from a credential's OpenSSL key and certificate:
 * an attached PKCS#7 SignedData, a raw SHA-256 signature, the certificate's DER, its serial number
 * in hex, and Base64 text. The two signers clear the OpenSSL error queue on entry and on each
 * failure they report, so errors from one call do not carry into the next. Results are plain
 * strings, and nothing is kept between calls.
 */
#include "signatures.h"

#include <openssl/bn.h>
#include <openssl/err.h>

namespace q6::signer {

// PKCS7_PARTIAL creates an empty SignedData that can still be changed, so the signer can be added
// with SHA-256 before PKCS7_final reads the content BIO and computes the signature. Any failure in
// that chain returns nothing.
std::optional<std::string> SignPkcs7Attached(const Credential& credential, std::string_view data) {
  ERR_clear_error();
  // BINARY: sign the bytes as they are (no MIME line-end translation).
  // NOSMIMECAP: the capabilities attribute means nothing to the server.
  const int flags = PKCS7_BINARY | PKCS7_NOSMIMECAP;
  BioPtr content(BIO_new_mem_buf(data.data(), static_cast<int>(data.size())));
  Pkcs7Ptr p7(PKCS7_sign(nullptr, nullptr, nullptr, content.get(), flags | PKCS7_PARTIAL));
  if (!content || !p7 ||
      !PKCS7_sign_add_signer(p7.get(), credential.certificate.get(), credential.key.get(),
                             EVP_sha256(), flags) ||
      PKCS7_final(p7.get(), content.get(), flags) != 1) {
    ERR_clear_error();
    return std::nullopt;
  }
  // i2d_PKCS7 is called twice. With a null output it returns only the DER length. The second call
  // writes into the sized string through p, which it advances.
  int length = i2d_PKCS7(p7.get(), nullptr);
  if (length <= 0) return std::nullopt;
  std::string der(static_cast<size_t>(length), '\0');
  unsigned char* p = reinterpret_cast<unsigned char*>(der.data());
  i2d_PKCS7(p7.get(), &p);
  return der;
}

// EVP_DigestSign is called twice. With a null buffer it reports the largest possible signature
// size; the second call writes the signature and sets length to the bytes actually written.
std::optional<std::string> SignPkcs1Sha256(const Credential& credential, std::string_view data) {
  ERR_clear_error();
  DigestContextPtr context(EVP_MD_CTX_new());
  size_t length = 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
  if (!context ||
      EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, credential.key.get()) != 1 ||
      EVP_DigestSign(context.get(), nullptr, &length, bytes, data.size()) != 1) {
    ERR_clear_error();
    return std::nullopt;
  }
  std::string signature(length, '\0');
  if (EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length, bytes,
                     data.size()) != 1) {
    ERR_clear_error();
    return std::nullopt;
  }
  // Trims the buffer in case the real signature is shorter than the size reported first.
  signature.resize(length);
  return signature;
}

// Returns empty text when the certificate cannot be encoded. Otherwise the same two-pass i2d
// pattern as the PKCS#7 output is used.
std::string CertificateDer(X509* certificate) {
  int length = i2d_X509(certificate, nullptr);
  if (length <= 0) return std::string();
  std::string der(static_cast<size_t>(length), '\0');
  unsigned char* p = reinterpret_cast<unsigned char*>(der.data());
  i2d_X509(certificate, &p);
  return der;
}

std::string SerialHex(X509* certificate) {
  // With a null target, ASN1_INTEGER_to_BN allocates a new BIGNUM. It is freed as soon as the hex
  // text exists.
  BIGNUM* number = ASN1_INTEGER_to_BN(X509_get0_serialNumber(certificate), nullptr);
  if (number == nullptr) return std::string();
  char* hex = BN_bn2hex(number);
  BN_free(number);
  if (hex == nullptr) return std::string();
  std::string text(hex);
  // BN_bn2hex allocates with OpenSSL's allocator, so its text is copied and then released with
  // OPENSSL_free.
  OPENSSL_free(hex);
  return text;
}

std::string Base64(std::string_view bytes) {
  // Each 3 input bytes become 4 characters, rounded up, plus one byte for the terminating zero
  // that EVP_EncodeBlock writes. For example, 5 bytes give 4*((5+2)/3)+1 = 9. Empty input gives a
  // 1-byte buffer.
  std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                               reinterpret_cast<const unsigned char*>(bytes.data()),
                               static_cast<int>(bytes.size()));
  // The returned length excludes the terminating zero, so 5 bytes end as 8 characters ending in
  // "=".
  text.resize(static_cast<size_t>(length));
  return text;
}

}  // namespace q6::signer
