/*
 * Loads the signing library under test and checks what it produces with OpenSSL. SignerLibrary
 * resolves the entry points it inherits once, at construction, and a test must see Loaded true
 * before calling any of them. TakeWide, Ascii and Wide move the library's UTF-16 results into
 * strings a test can compare. PemCertificateDer and DecodeBase64 turn PEM files and Base64 output
 * into raw DER bytes. VerifiedContent ties these together for one signed message. Failures come
 * back as an empty string or as a "FAIL: " text, never as an exception.
 */
#include "signer_support.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/pkcs7.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include "platform/module.h"

namespace q6::testing {

// The path is the build's signer folder joined with the platform's file name for
// SIGNER_LIBRARY_NAME; loaded_ keeps Resolve's answer for that handle.
SignerLibrary::SignerLibrary() {
  library_ = platform::LoadLibraryFile(std::string(Q6_SIGNER_FOLDER) +
                                       platform::SharedLibraryFileName(SIGNER_LIBRARY_NAME));
  loaded_ = Resolve(library_);
}

// Copying is deleted in the header, so the handle is freed exactly once.
SignerLibrary::~SignerLibrary() { platform::FreeLibraryFile(library_); }

std::u16string TakeWide(SignerBstr s) {
  // The text is copied before FreeString releases the result, so the returned string outlives it.
  std::u16string text(platform::WideStringView(s));
  platform::FreeString(s);
  return text;
}

std::string Ascii(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

// Each char becomes one code unit, so only ASCII text comes back unchanged.
std::u16string Wide(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

std::string CertsFolder() { return Q6_TEST_CERTS; }

std::string PemCertificateDer(const std::string& pem_path) {
  BIO* file = BIO_new_file(pem_path.c_str(), "r");
  X509* cert = file ? PEM_read_bio_X509(file, nullptr, nullptr, nullptr) : nullptr;
  BIO_free(file);
  if (cert == nullptr) return std::string();
  unsigned char* der = nullptr;
  // With a null der pointer, i2d_X509 allocates the buffer itself. A negative length gives an
  // empty string.
  int length = i2d_X509(cert, &der);
  std::string out(reinterpret_cast<char*>(der), static_cast<size_t>(length > 0 ? length : 0));
  OPENSSL_free(der);
  X509_free(cert);
  return out;
}

std::string DecodeBase64(const std::string& text) {
  // Only whole groups of four characters are accepted, which also guarantees that text[size - 2]
  // exists below. EVP_DecodeBlock counts padding as zero bytes, so "TWE=" decodes to 3 bytes, and
  // dropping one for the single '=' leaves "Ma".
  if (text.empty() || text.size() % 4 != 0) return std::string();
  std::string out(text.size() / 4 * 3, '\0');
  int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0) return std::string();
  size_t padding = text.back() == '=' ? (text[text.size() - 2] == '=' ? 2 : 1) : 0;
  out.resize(static_cast<size_t>(n) - padding);
  return out;
}

std::string VerifiedContent(const std::string& base64, const std::string& signer_pem) {
  std::string der = DecodeBase64(base64);
  const unsigned char* p = reinterpret_cast<const unsigned char*>(der.data());
  PKCS7* p7 = d2i_PKCS7(nullptr, &p, static_cast<long>(der.size()));
  if (p7 == nullptr) return "FAIL: not DER PKCS#7";
  std::string result;
  STACK_OF(PKCS7_SIGNER_INFO)* infos = PKCS7_get_signer_info(p7);
  X509_ALGOR* digest = nullptr;
  // The digest is read only when there is exactly one signer. Otherwise it stays null and the
  // message is reported as not SHA-256.
  if (infos && sk_PKCS7_SIGNER_INFO_num(infos) == 1) {
    PKCS7_SIGNER_INFO_get0_algs(sk_PKCS7_SIGNER_INFO_value(infos, 0), nullptr, &digest, nullptr);
  }
  if (!PKCS7_type_is_signed(p7) || PKCS7_get_detached(p7)) {
    result = "FAIL: not attached SignedData";
  } else if (digest == nullptr || OBJ_obj2nid(digest->algorithm) != NID_sha256) {
    result = "FAIL: digest is not SHA-256";
  } else {
    X509_STORE* store = X509_STORE_new();
    // The trust store holds only the test CA. Purpose ANY means the signer's certificate need not
    // name a particular use.
    X509_STORE_load_file(store, (CertsFolder() + "ca/ca.pem").c_str());
    X509_STORE_set_purpose(store, X509_PURPOSE_ANY);
    BIO* file = BIO_new_file(signer_pem.c_str(), "r");
    X509* expected = PEM_read_bio_X509(file, nullptr, nullptr, nullptr);
    BIO_free(file);
    BIO* content = BIO_new(BIO_s_mem());
    // No certificates passed in: the message itself must carry the signer's.
    if (PKCS7_verify(p7, nullptr, store, nullptr, content, 0) != 1) {
      result = "FAIL: does not verify";
    } else {
      // PKCS7_verify proves only a chain to the CA, so any certificate from that CA would pass.
      // This comparison with the expected certificate tells them apart.
      STACK_OF(X509)* signers = PKCS7_get0_signers(p7, nullptr, 0);
      if (signers == nullptr || sk_X509_num(signers) != 1 || expected == nullptr ||
          X509_cmp(sk_X509_value(signers, 0), expected) != 0) {
        result = "FAIL: signed by another certificate";
      } else {
        char* data = nullptr;
        // The memory BIO holds the content that PKCS7_verify wrote out.
        long size = BIO_get_mem_data(content, &data);
        result.assign(data, static_cast<size_t>(size));
      }
      // Only the stack is freed; the certificates in it belong to p7.
      sk_X509_free(signers);
    }
    BIO_free(content);
    X509_free(expected);
    X509_STORE_free(store);
  }
  PKCS7_free(p7);
  return result;
}

}  // namespace q6::testing
