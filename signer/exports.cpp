// The eight entry points over one process-wide selection. See signer_api.h
// for the conventions (automation strings, ownership, outcome codes).
#include <openssl/crypto.h>

#include <ctime>
#include <mutex>
#include <optional>

#include "credential.h"
#include "platform/codepage.h"
#include "signatures.h"
#include "signer/texts.h"
#include "signer_api.h"
#include "wide_text.h"

namespace q6::signer {
namespace {

class SignerState {
 public:
  SignerState() {
    // Starting OpenSSL before this object exists makes its exit-time
    // clean-up run after this object's destructor has freed the key.
    OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CRYPTO_STRINGS, nullptr);
  }

  std::mutex mutex;                  // guards everything below
  std::optional<Credential> selected;  // the certificate that signs
  int code = SIGNER_OK;              // outcome of the last call that can fail
  std::u16string message;            // its readable text

  void Succeed() {
    code = SIGNER_OK;
    message.clear();
  }
  // The readable text (code-page-950 table text) with the detail after it.
  void Fail(int failure_code, const char* cp950_text, const std::string& detail_utf8) {
    code = failure_code;
    message = platform::Cp950ToUtf16(cp950_text);
    if (!detail_utf8.empty()) message += u" (" + Utf8ToUtf16(detail_utf8) + u")";
  }
};

SignerState& State() {
  static SignerState state;  // destroyed when the library is unloaded
  return state;
}

std::string ArgumentUtf8(SignerBstr s) { return Utf16ToUtf8(platform::WideStringView(s)); }

SignerBstr AsciiResult(const std::string& text) {
  return NewWideString(std::u16string(text.begin(), text.end()));
}

void FailOpen(SignerState& state, const OpenResult& result) {
  switch (result.failure) {
    case OpenFailure::kNone: state.Succeed(); return;
    case OpenFailure::kFileMissing: state.Fail(SIGNER_E_FILE_MISSING, text::kSignerFileMissing, result.detail); return;
    case OpenFailure::kBadFile: state.Fail(SIGNER_E_BAD_FILE, text::kSignerBadFile, result.detail); return;
    case OpenFailure::kWrongPassword: state.Fail(SIGNER_E_PASSWORD, text::kSignerWrongPassword, result.detail); return;
    case OpenFailure::kOtherUser: state.Fail(SIGNER_E_OTHER_USER, text::kSignerOtherUser, result.detail); return;
    case OpenFailure::kExpired: state.Fail(SIGNER_E_EXPIRED, text::kSignerExpired, result.detail); return;
    case OpenFailure::kNotYetValid: state.Fail(SIGNER_E_NOT_YET_VALID, text::kSignerNotYetValid, result.detail); return;
  }
}

using SignFunction = std::optional<std::string> (*)(const Credential&, std::string_view);

SignerBstr SignSelected(SignerBstr data, SignFunction sign) {
  SignerState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (!state.selected) {
    state.Fail(SIGNER_E_NO_CERTIFICATE, text::kSignerNoCertificate, "");
    return NewWideString(u"");
  }
  // The server checks the signed bytes as the component sends its texts.
  std::string bytes = platform::Utf16ToCp950(platform::WideStringView(data));
  std::optional<std::string> signature = sign(*state.selected, bytes);
  if (!signature) {
    state.Fail(SIGNER_E_SIGN_FAILED, text::kSignerSignFailed, "OpenSSL");
    return NewWideString(u"");
  }
  state.Succeed();
  return AsciiResult(Base64(*signature));
}

// Runs view over the selected certificate; empty text when none is selected.
template <typename View>
SignerBstr CertificateView(View view) {
  SignerState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (!state.selected) return NewWideString(u"");
  return AsciiResult(view(state.selected->certificate.get()));
}

}  // namespace
}  // namespace q6::signer

using namespace q6::signer;

extern "C" {

SIGNER_EXPORT int SIGNER_CALL selectUser3(SignerBstr user_id, SignerBstr filter, SignerBstr pfx_path,
                                          SignerBstr password) {
  SignerState& state = State();
  std::string user = ArgumentUtf8(user_id);
  std::string path = ArgumentUtf8(pfx_path);
  std::lock_guard<std::mutex> lock(state.mutex);
  state.selected.reset();  // a failed selection leaves nothing that could sign
  if (user.find_first_not_of(' ') == std::string::npos || path.empty()) {
    state.Fail(SIGNER_E_ARGUMENT, text::kSignerArgumentMissing, "");
    return state.code;
  }
  Credential credential;
  OpenResult result = OpenCredential(path, ArgumentUtf8(password), user, std::time(nullptr), &credential);
  FailOpen(state, result);
  if (result.failure == OpenFailure::kNone) state.selected = std::move(credential);
  return state.code;
}

SIGNER_EXPORT SignerBstr SIGNER_CALL signPkcs7v2(SignerBstr data, int flag) {
  return SignSelected(data, SignPkcs7Attached);
}

SIGNER_EXPORT SignerBstr SIGNER_CALL signP1v2(SignerBstr data, int flag) {
  return SignSelected(data, SignPkcs1Sha256);
}

SIGNER_EXPORT SignerBstr SIGNER_CALL getErrorMessage(void) {
  SignerState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  return NewWideString(state.message);
}

SIGNER_EXPORT int SIGNER_CALL getErrorCode(void) {
  SignerState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  return state.code;
}

SIGNER_EXPORT SignerBstr SIGNER_CALL getCert(void) {
  return CertificateView([](X509* c) { return Base64(CertificateDer(c)); });
}

SIGNER_EXPORT SignerBstr SIGNER_CALL getCertSerial(void) { return CertificateView(SerialHex); }

SIGNER_EXPORT SignerBstr SIGNER_CALL getVersion(void) { return AsciiResult(Q6_SIGNER_VERSION); }

}  // extern "C"
