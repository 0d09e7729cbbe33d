// Helpers for driving the signing library through its C entry points and
// checking its output with OpenSSL.
#pragma once

#include <string>

#include "platform/bstr.h"
#include "signer_binding.h"

namespace q6::testing {

// The library loaded by name from the build's bin folder, with its entry
// points; unloaded at destruction.
class SignerLibrary : public signer::EntryPoints {
 public:
  SignerLibrary();
  ~SignerLibrary();
  SignerLibrary(const SignerLibrary&) = delete;
  SignerLibrary& operator=(const SignerLibrary&) = delete;
  bool Loaded() const { return loaded_; }

 private:
  void* library_ = nullptr;
  bool loaded_ = false;
};

using signer::WideArg;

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
