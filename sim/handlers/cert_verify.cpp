/*
 * Checks a Base64 DER PKCS#7 signature against one configured user certificate and a CA file, and
 * returns the signed content when it passes. VerifySignature runs its checks in a fixed order and
 * stops at the first failure with a readable reason. The unique_ptr aliases release each OpenSSL
 * object on every early return. OpenSslError turns the OpenSSL error queue into that reason text.
 */
#include "sim/handlers/cert_verify.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/pkcs7.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <memory>

namespace q6sim {
namespace {

template <typename T, void (*Free)(T*)>
struct Deleter {
  // BIO_free returns int, so FreeBio wraps it to fit the void(T*) parameter this deleter takes.
  void operator()(T* p) const { Free(p); }
};
void FreeBio(BIO* b) { BIO_free(b); }
// Frees only the stack and not the certificates in it, so the user certificate pushed into it
// stays owned by its own X509Ptr.
void FreeCertStack(STACK_OF(X509)* s) { sk_X509_free(s); }
using BioPtr = std::unique_ptr<BIO, Deleter<BIO, FreeBio>>;
using X509Ptr = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using StorePtr = std::unique_ptr<X509_STORE, Deleter<X509_STORE, X509_STORE_free>>;
using Pkcs7Ptr = std::unique_ptr<PKCS7, Deleter<PKCS7, PKCS7_free>>;
using CertStackPtr = std::unique_ptr<STACK_OF(X509), Deleter<STACK_OF(X509), FreeCertStack>>;

// Takes the earliest queued OpenSSL error and then empties the queue, so stale errors never reach
// a later reason; with nothing queued, only the given text is returned.
std::string OpenSslError(const char* what) {
  unsigned long e = ERR_get_error();
  ERR_clear_error();
  if (e == 0) return what;
  char text[256];
  ERR_error_string_n(e, text, sizeof text);
  return std::string(what) + ": " + text;
}

bool DecodeBase64(std::string_view text, std::string* out) {
  // An empty text or a length that is not a multiple of 4 fails here, so line breaks or missing
  // padding are refused before the decoder runs.
  if (text.empty() || text.size() % 4 != 0) return false;
  out->assign(text.size() / 4 * 3, '\0');
  int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out->data()),
                          reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0) return false;
  // EVP_DecodeBlock also counts the bytes that padding stands for: 8 characters ending in "=="
  // decode to 6, and dropping 2 leaves the true 4.
  size_t padding = text.back() == '=' ? (text[text.size() - 2] == '=' ? 2 : 1) : 0;
  out->resize(static_cast<size_t>(n) - padding);
  return true;
}

X509Ptr ReadCertificate(const std::string& path) {
  BioPtr file(BIO_new_file(path.c_str(), "r"));
  if (!file) return nullptr;
  return X509Ptr(PEM_read_bio_X509(file.get(), nullptr, nullptr, nullptr));
}

bool AllDigestsAreSha256(PKCS7* p7) {
  STACK_OF(PKCS7_SIGNER_INFO)* signers = PKCS7_get_signer_info(p7);
  // A SignedData with no signers fails here, so verification never accepts a message that nothing
  // signed.
  if (signers == nullptr || sk_PKCS7_SIGNER_INFO_num(signers) == 0) return false;
  for (int i = 0; i < sk_PKCS7_SIGNER_INFO_num(signers); ++i) {
    X509_ALGOR* digest = nullptr;
    PKCS7_SIGNER_INFO_get0_algs(sk_PKCS7_SIGNER_INFO_value(signers, i), nullptr, &digest, nullptr);
    if (digest == nullptr || OBJ_obj2nid(digest->algorithm) != NID_sha256) return false;
  }
  return true;
}

}  // namespace

SignatureCheck VerifySignature(std::string_view base64_der, const std::string& user_cert_pem_path,
                               const std::string& ca_pem_path) {
  SignatureCheck r;
  std::string der;
  if (!DecodeBase64(base64_der, &der)) {
    r.reason = "signature is not Base64";
    return r;
  }
  const unsigned char* p = reinterpret_cast<const unsigned char*>(der.data());
  Pkcs7Ptr p7(d2i_PKCS7(nullptr, &p, static_cast<long>(der.size())));
  if (!p7) {
    r.reason = OpenSslError("signature is not DER PKCS#7");
    return r;
  }
  if (!PKCS7_type_is_signed(p7.get())) {
    r.reason = "PKCS#7 is not SignedData";
    return r;
  }
  if (PKCS7_get_detached(p7.get())) {
    r.reason = "signed content is not attached";
    return r;
  }
  if (!AllDigestsAreSha256(p7.get())) {
    r.reason = "digest is not SHA-256";
    return r;
  }
  X509Ptr user = ReadCertificate(user_cert_pem_path);
  if (!user) {
    r.reason = OpenSslError(("cannot read user certificate " + user_cert_pem_path).c_str());
    return r;
  }
  StorePtr store(X509_STORE_new());
  if (!store || X509_STORE_load_file(store.get(), ca_pem_path.c_str()) != 1) {
    r.reason = OpenSslError(("cannot read CA " + ca_pem_path).c_str());
    return r;
  }
  // Test certificates need not carry e-mail protection usage.
  X509_STORE_set_purpose(store.get(), X509_PURPOSE_ANY);
  // This stack holds the only certificate PKCS7_verify may take as the signer, because
  // PKCS7_NOINTERN stops it from searching the message's own certificates.
  CertStackPtr certs(sk_X509_new_null());
  sk_X509_push(certs.get(), user.get());
  BioPtr content(BIO_new(BIO_s_mem()));
  // NOINTERN: the signer must be the configured certificate, not whichever
  // certificate the message carries.
  if (PKCS7_verify(p7.get(), certs.get(), store.get(), nullptr, content.get(), PKCS7_NOINTERN) != 1) {
    r.reason = OpenSslError("signature does not verify");
    return r;
  }
  // BIO_get_mem_data points into the memory BIO without copying, so the content is copied into the
  // result before the BIO is freed at return.
  char* data = nullptr;
  long size = BIO_get_mem_data(content.get(), &data);
  r.content.assign(data, static_cast<size_t>(size));
  r.ok = true;
  return r;
}

}  // namespace q6sim
