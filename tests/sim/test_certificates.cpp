/*
 * Builds a throwaway PKI with OpenSSL. The constructor generates two P-256 keys, a self-signed CA
 * certificate and a user certificate that the CA signs, and writes both as PEM files. The keys and
 * certificates live in a separately allocated Keys block until destruction, so Sign can use the
 * user's certificate and key to make a base64 PKCS#7 SignedData. SignToken and CertificateBody
 * then wrap such a signature, percent-encoded and length-prefixed, into the body the client sends.
 */
#include "test_certificates.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs7.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cctype>
#include <cstdio>
#include <filesystem>

namespace q6sim::testing {
namespace {

X509* MakeCertificate(const std::string& cn, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuer_key, bool ca) {
  X509* cert = X509_new();
  // Version value 2 is X.509 v3, which the basic-constraints extension below needs.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), ca ? 1 : 2);
  // Valid from an hour before now to a day after now.
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn.c_str()), -1, -1, 0);
  // With no issuer the certificate names itself as its issuer, which makes it self-signed.
  X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : name);
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer ? issuer : cert, cert, nullptr, nullptr, 0);
  // The CA is marked critical CA:TRUE so it may issue certificates; the user certificate gets
  // CA:FALSE.
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, NID_basic_constraints, ca ? "critical,CA:TRUE" : "CA:FALSE");
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
  X509_sign(cert, issuer_key ? issuer_key : key, EVP_sha256());
  return cert;
}

void WritePem(const std::string& path, X509* cert) {
  FILE* f = std::fopen(path.c_str(), "w");
  PEM_write_X509(f, cert);
  std::fclose(f);
}

// Form-style encoding: letters and digits stay, a space becomes '+', and every other byte becomes
// %xx in lowercase hex, so base64's '+', '/' and '=' become %2b, %2f and %3d.
std::string EncodeField(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (std::isalnum(c)) {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02x", c);
      out += hex;
    }
  }
  return out;
}

}  // namespace

struct TestPki::Keys {
  EVP_PKEY* ca_key = nullptr;
  EVP_PKEY* user_key = nullptr;
  X509* ca = nullptr;
  X509* user = nullptr;
};

TestPki::TestPki(const q6::testing::TempFolder& folder, const std::string& name, const std::string& user)
    : keys_(new Keys) {
  std::string dir = folder.Path() + name + "/";
  std::filesystem::create_directories(dir);
  keys_->ca_key = EVP_EC_gen("P-256");
  keys_->user_key = EVP_EC_gen("P-256");
  keys_->ca = MakeCertificate("Sandbox Test CA " + name, keys_->ca_key, nullptr, nullptr, true);
  keys_->user = MakeCertificate(user, keys_->user_key, keys_->ca, keys_->ca_key, false);
  ca_path_ = dir + "ca.pem";
  user_path_ = dir + "user.pem";
  WritePem(ca_path_, keys_->ca);
  WritePem(user_path_, keys_->user);
}

TestPki::~TestPki() {
  X509_free(keys_->ca);
  X509_free(keys_->user);
  EVP_PKEY_free(keys_->ca_key);
  EVP_PKEY_free(keys_->user_key);
  delete keys_;
}

std::string TestPki::Sign(const std::string& content, SignatureKind kind) const {
  // PKCS7_PARTIAL leaves the structure open so the signer can be added with the chosen digest
  // before PKCS7_final. PKCS7_BINARY signs the bytes as they are, without text canonicalization.
  int flags = PKCS7_BINARY | PKCS7_PARTIAL | (kind == SignatureKind::kDetached ? PKCS7_DETACHED : 0);
  PKCS7* p7 = PKCS7_sign(nullptr, nullptr, nullptr, nullptr, flags);
  PKCS7_sign_add_signer(p7, keys_->user, keys_->user_key, kind == SignatureKind::kSha1 ? EVP_sha1() : EVP_sha256(),
                        flags);
  BIO* data = BIO_new_mem_buf(content.data(), static_cast<int>(content.size()));
  PKCS7_final(p7, data, flags);
  BIO_free(data);
  unsigned char* der = nullptr;
  int der_length = i2d_PKCS7(p7, &der);
  PKCS7_free(p7);
  // Room for 4 characters for each started 3-byte group plus the NUL that EVP_EncodeBlock writes;
  // for example, 100 DER bytes give 136 + 1.
  std::string base64(4 * ((der_length + 2) / 3) + 1, '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(base64.data()), der, der_length);
  OPENSSL_free(der);
  base64.resize(static_cast<size_t>(n));
  return base64;
}

std::string SignToken(const std::string& signature_base64, const std::string& key) {
  std::string signature = EncodeField(signature_base64);
  std::string encoded_key = EncodeField(key);
  char lengths[2][8];
  // The lengths count the encoded text and are padded to four digits, so a 140-character field
  // gives 0140.
  std::snprintf(lengths[0], sizeof lengths[0], "%04zu", signature.size());
  std::snprintf(lengths[1], sizeof lengths[1], "%04zu", encoded_key.size());
  return std::string("0000") + lengths[0] + signature + "0000" + lengths[1] + encoded_key;
}

std::string CertificateBody(const std::string& signature_base64, const std::string& key) {
  std::string body = SignToken(signature_base64, key);
  // Pads the token with NULs to 4096 bytes, cutting off a longer one, and then appends the raw
  // key, giving 4106 bytes for a 10-byte key.
  body.resize(4096, '\0');
  return body + key;
}

}  // namespace q6sim::testing
