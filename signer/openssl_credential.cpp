// The credential over OpenSSL: the file, password, path and names in UTF-8.
#include <openssl/asn1.h>
#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/err.h>

#include "credential.h"
#include "openssl_types.h"
#include "wide_text.h"

namespace q6::signer {
namespace {

// Prints an ASN.1 time through a memory BIO into a string; if the BIO cannot be made or printing
// fails, the text is "?".
std::string TimeText(const ASN1_TIME* t) {
  BioPtr out(BIO_new(BIO_s_mem()));
  if (!out || ASN1_TIME_print(out.get(), t) != 1) return "?";
  char* data = nullptr;
  long size = BIO_get_mem_data(out.get(), &data);
  return std::string(data, static_cast<size_t>(size));
}

// True when the password opens the file's integrity check. A file without a
// check cannot tell a wrong password from a damaged file; it counts as open.
bool PasswordMatches(PKCS12* p12, const std::string& password) {
  if (!PKCS12_mac_present(p12)) return true;
  if (PKCS12_verify_mac(p12, password.c_str(), static_cast<int>(password.size())) == 1) return true;
  // An empty password may have been applied as "no password".
  return password.empty() && PKCS12_verify_mac(p12, nullptr, 0) == 1;
}

// Owns the key and certificate handed over by OpenCredential, not the chain from the file; every
// method only reads them.
class OpenSslCredential final : public Credential {
 public:
  OpenSslCredential(KeyPtr key, X509Ptr certificate)
      : key_(std::move(key)), certificate_(std::move(certificate)) {}

  std::u16string CommonName() const override {
    X509_NAME* subject = X509_get_subject_name(certificate_.get());
    // Only the first commonName counts, since the search starts after index -1; a subject with
    // none gives an empty name.
    int index = X509_NAME_get_index_by_NID(subject, NID_commonName, -1);
    if (index < 0) return std::u16string();
    ASN1_STRING* data = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, index));
    unsigned char* utf8 = nullptr;
    // The entry may be any ASN.1 string type; OpenSSL converts it into a UTF-8 buffer it
    // allocates, freed once copied.
    int length = ASN1_STRING_to_UTF8(&utf8, data);
    if (length < 0) return std::u16string();
    std::string name(reinterpret_cast<char*>(utf8), static_cast<size_t>(length));
    OPENSSL_free(utf8);
    return Utf8ToUtf16(name);
  }

  Validity ValidityAt(std::time_t now, std::string* bound) const override {
    const ASN1_TIME* not_before = X509_get0_notBefore(certificate_.get());
    const ASN1_TIME* not_after = X509_get0_notAfter(certificate_.get());
    // X509_cmp_time is positive when the certificate time lies after now and negative when before;
    // notBefore is tested first, so it wins when both fail.
    if (X509_cmp_time(not_before, &now) > 0) {
      *bound = "notBefore " + TimeText(not_before);
      return Validity::kNotYetValid;
    }
    if (X509_cmp_time(not_after, &now) < 0) {
      *bound = "notAfter " + TimeText(not_after);
      return Validity::kExpired;
    }
    return Validity::kValid;
  }

  std::optional<std::string> SignPkcs7Attached(std::string_view data) const override {
    ERR_clear_error();
    // BINARY: sign the bytes as they are (no MIME line-end translation).
    // NOSMIMECAP: the capabilities attribute means nothing to the server.
    const int flags = PKCS7_BINARY | PKCS7_NOSMIMECAP;
    BioPtr content(BIO_new_mem_buf(data.data(), static_cast<int>(data.size())));
    // PARTIAL makes PKCS7_sign only set up an empty SignedData, so the signer can be added with
    // SHA-256; PKCS7_final then reads the content, which stays attached because DETACHED is not
    // set.
    Pkcs7Ptr p7(PKCS7_sign(nullptr, nullptr, nullptr, content.get(), flags | PKCS7_PARTIAL));
    if (!content || !p7 ||
        !PKCS7_sign_add_signer(p7.get(), certificate_.get(), key_.get(), EVP_sha256(), flags) ||
        PKCS7_final(p7.get(), content.get(), flags) != 1) {
      ERR_clear_error();
      return std::nullopt;
    }
    // The first call, with a null output, only measures the length; the second writes into the
    // sized string and advances p, so a copy of the pointer is passed.
    int length = i2d_PKCS7(p7.get(), nullptr);
    if (length <= 0) return std::nullopt;
    std::string der(static_cast<size_t>(length), '\0');
    unsigned char* p = reinterpret_cast<unsigned char*>(der.data());
    i2d_PKCS7(p7.get(), &p);
    return der;
  }

  std::optional<std::string> SignPkcs1Sha256(std::string_view data) const override {
    ERR_clear_error();
    DigestContextPtr context(EVP_MD_CTX_new());
    size_t length = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    // The first EVP_DigestSign, with a null buffer, reports only the largest signature length (256
    // for a 2048-bit RSA key); the second writes the signature and sets the real length, to which
    // the string is trimmed.
    if (!context ||
        EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, key_.get()) != 1 ||
        EVP_DigestSign(context.get(), nullptr, &length, bytes, data.size()) != 1) {
      ERR_clear_error();
      return std::nullopt;
    }
    std::string signature(length, '\0');
    if (EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                       bytes, data.size()) != 1) {
      ERR_clear_error();
      return std::nullopt;
    }
    signature.resize(length);
    return signature;
  }

  std::string CertificateDer() const override {
    int length = i2d_X509(certificate_.get(), nullptr);
    if (length <= 0) return std::string();
    std::string der(static_cast<size_t>(length), '\0');
    unsigned char* p = reinterpret_cast<unsigned char*>(der.data());
    i2d_X509(certificate_.get(), &p);
    return der;
  }

  std::string SerialHex() const override {
    // The serial goes through a BIGNUM so that BN_bn2hex prints it as upper-case hexadecimal; each
    // OpenSSL allocation is released before returning.
    BIGNUM* number = ASN1_INTEGER_to_BN(X509_get0_serialNumber(certificate_.get()), nullptr);
    if (number == nullptr) return std::string();
    char* hex = BN_bn2hex(number);
    BN_free(number);
    if (hex == nullptr) return std::string();
    std::string text(hex);
    OPENSSL_free(hex);
    return text;
  }

 private:
  KeyPtr key_;
  X509Ptr certificate_;
};

}  // namespace

const char kCryptoLibraryName[] = "OpenSSL";

// Without OpenSSL's own exit-time cleanup: it would run while a host's
// signing thread may still be inside a call; the process's end frees it all.
void StartCryptoLibrary() {
  OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CRYPTO_STRINGS | OPENSSL_INIT_NO_ATEXIT, nullptr);
}

OpenResult OpenCredential(const std::u16string& pfx_path_utf16, const std::u16string& password_utf16,
                          std::unique_ptr<Credential>* out) {
  // OpenSSL takes the path and password as UTF-8 bytes, so both are converted from UTF-16 first;
  // the details below carry the UTF-8 path.
  const std::string pfx_path = Utf16ToUtf8(pfx_path_utf16);
  const std::string password = Utf16ToUtf8(password_utf16);
  ERR_clear_error();
  BioPtr file(BIO_new_file(pfx_path.c_str(), "rb"));
  if (!file) return {OpenFailure::kFileMissing, pfx_path};
  Pkcs12Ptr p12(d2i_PKCS12_bio(file.get(), nullptr));
  if (!p12) return {OpenFailure::kBadFile, pfx_path};
  // Checking the password on the MAC before parsing reports a wrong password as kWrongPassword
  // rather than letting it fall into the kBadFile case below.
  if (!PasswordMatches(p12.get(), password)) return {OpenFailure::kWrongPassword, pfx_path};

  EVP_PKEY* key = nullptr;
  X509* certificate = nullptr;
  STACK_OF(X509)* chain = nullptr;
  int parsed = PKCS12_parse(p12.get(), password.c_str(), &key, &certificate, &chain);
  // Ownership is taken at once, so everything parsed is freed on every return; the chain is
  // dropped here.
  KeyPtr key_owner(key);
  X509Ptr certificate_owner(certificate);
  CertificatesPtr chain_owner(chain);
  // Errors queued by the parse are discarded; the outcome is judged from parsed and the two
  // pointers, and a file without a key or certificate counts as bad.
  ERR_clear_error();
  if (parsed != 1 || !key || !certificate) return {OpenFailure::kBadFile, pfx_path};
  *out = std::make_unique<OpenSslCredential>(std::move(key_owner), std::move(certificate_owner));
  return {};
}

}  // namespace q6::signer
