// Helpers for driving the signing library through its C entry points and
// checking its output with OpenSSL.
#pragma once

#include <string>

#include "platform/bstr.h"
#include "signer/signer_api.h"

namespace q6::testing {

// The library loaded by name from the build's bin folder, with its entry
// points; unloaded at destruction.
class SignerLibrary {
 public:
  SignerLibrary();
  ~SignerLibrary();
  bool Loaded() const { return select_user && sign_pkcs7 && sign_p1 && error_message && error_code &&
                               cert && cert_serial && version; }

  SelectUser3Fn select_user = nullptr;
  SignPkcs7v2Fn sign_pkcs7 = nullptr;
  SignP1v2Fn sign_p1 = nullptr;
  GetErrorMessageFn error_message = nullptr;
  GetErrorCodeFn error_code = nullptr;
  GetCertFn cert = nullptr;
  GetCertSerialFn cert_serial = nullptr;
  GetVersionFn version = nullptr;

 private:
  void* library_ = nullptr;
};

// A UTF-16 automation string that frees itself.
class WideArg {
 public:
  explicit WideArg(const std::u16string& text);
  ~WideArg();
  operator SignerBstr() const { return s_; }

 private:
  platform::Bstr s_;
};

// Takes ownership of a result and returns its UTF-16 text.
std::u16string TakeWide(SignerBstr s);
std::string Ascii(const std::u16string& text);
std::u16string Wide(const std::string& ascii);

// Where make_certs.sh put the test files (ends with a separator).
std::string CertsFolder();
std::string PemCertificateDer(const std::string& pem_path);
std::string DecodeBase64(const std::string& text);

// Verifies a Base64 PKCS#7 SignedData against the test CA with the given
// signer certificate; returns the signed content, or a reason prefixed
// "FAIL: ".
std::string VerifiedContent(const std::string& base64, const std::string& signer_pem);

}  // namespace q6::testing
