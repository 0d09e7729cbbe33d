/*
 * Opens a PKCS#12 file with OpenSSL and checks that it may sign for a user at a given time.
 * OpenCredential reads the file and tests the password against the file's integrity check through
 * PasswordMatches before parsing. It then parses out the key and certificate, compares the
 * commonName with the user id after trimming trailing blanks, and tests the validity period. Only
 * when every step passes do the key and certificate move to *out. Each failure returns a reason
 * with a detail text: the path, the name pair, or the bound passed, printed by TimeText.
 */
#include "credential.h"

#include <openssl/asn1.h>
#include <openssl/err.h>

namespace q6::signer {
namespace {

std::string TimeText(const ASN1_TIME* t) {
  BioPtr out(BIO_new(BIO_s_mem()));
  // A memory BIO collects the printed time; if the BIO cannot be made or printing fails, the text
  // is "?" in place of the time.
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

}  // namespace

std::string CommonName(X509* certificate) {
  X509_NAME* subject = X509_get_subject_name(certificate);
  int index = X509_NAME_get_index_by_NID(subject, NID_commonName, -1);
  if (index < 0) return std::string();
  ASN1_STRING* data = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, index));
  unsigned char* utf8 = nullptr;
  int length = ASN1_STRING_to_UTF8(&utf8, data);
  if (length < 0) return std::string();
  std::string name(reinterpret_cast<char*>(utf8), static_cast<size_t>(length));
  OPENSSL_free(utf8);
  return name;
}

OpenResult OpenCredential(const std::string& pfx_path, const std::string& password,
                          const std::string& user_id, std::time_t now, Credential* out) {
  ERR_clear_error();
  BioPtr file(BIO_new_file(pfx_path.c_str(), "rb"));
  if (!file) return {OpenFailure::kFileMissing, pfx_path};
  Pkcs12Ptr p12(d2i_PKCS12_bio(file.get(), nullptr));
  if (!p12) return {OpenFailure::kBadFile, pfx_path};
  if (!PasswordMatches(p12.get(), password)) return {OpenFailure::kWrongPassword, pfx_path};

  EVP_PKEY* key = nullptr;
  X509* certificate = nullptr;
  STACK_OF(X509)* chain = nullptr;
  int parsed = PKCS12_parse(p12.get(), password.c_str(), &key, &certificate, &chain);
  // The owners take the parse results before any return, so key, certificate and chain are freed
  // on every path; only key and certificate move to *out on success.
  KeyPtr key_owner(key);
  X509Ptr certificate_owner(certificate);
  CertificatesPtr chain_owner(chain);
  ERR_clear_error();
  if (parsed != 1 || !key || !certificate) return {OpenFailure::kBadFile, pfx_path};

  std::string wanted = user_id;
  while (!wanted.empty() && wanted.back() == ' ') wanted.pop_back();
  std::string name = CommonName(certificate);
  if (name != wanted) return {OpenFailure::kOtherUser, "CN=" + name + ", user " + wanted};

  const ASN1_TIME* not_before = X509_get0_notBefore(certificate);
  const ASN1_TIME* not_after = X509_get0_notAfter(certificate);
  if (X509_cmp_time(not_before, &now) > 0) {
    return {OpenFailure::kNotYetValid, "notBefore " + TimeText(not_before)};
  }
  if (X509_cmp_time(not_after, &now) < 0) {
    return {OpenFailure::kExpired, "notAfter " + TimeText(not_after)};
  }
  out->key = std::move(key_owner);
  out->certificate = std::move(certificate_owner);
  return {};
}

}  // namespace q6::signer
