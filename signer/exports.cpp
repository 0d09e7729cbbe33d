// The eight entry points over one process-wide selection, the same on every
// system; the crypto work goes through credential.h. See signer_api.h for
// the conventions (automation strings, ownership, outcome codes).
#include <ctime>
#include <memory>
#include <mutex>

#include "base64.h"
#include "credential.h"
#include "platform/codepage.h"
#include "signer/texts.h"
#include "signer_api.h"
#include "wide_text.h"

namespace q6::signer {
namespace {

class SignerState {
 public:
  SignerState() { StartCryptoLibrary(); }

  std::mutex mutex;                      // guards everything below
  std::unique_ptr<Credential> selected;  // the certificate that signs
  int code = SIGNER_OK;                  // outcome of the last call that can fail
  std::u16string message;                // its readable text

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

// The state lives until the library is unloaded, and no longer: it is
// freed by the library's destructor, never by an exit-time cleanup, which on
// Linux runs while the host's threads may still call in. (The host ends its
// callers before unloading; at a process's exit library destructors run
// last.)
SignerState* made_state = nullptr;  // set by State() once, freed by FreeState

SignerState& State() {
  static SignerState* const state = made_state = new SignerState;
  return *state;
}

__attribute__((destructor)) void FreeState() {
  delete made_state;
  made_state = nullptr;
}

std::u16string Argument(SignerBstr s) { return std::u16string(platform::WideStringView(s)); }

SignerBstr AsciiResult(const std::string& text) {
  return NewWideString(std::u16string(text.begin(), text.end()));
}

// Opens the file and checks that its certificate may sign for the user now:
// the subject's commonName equals user_id once trailing blanks are removed
// (character for character), and now lies inside the validity period.
OpenResult OpenForUser(const std::u16string& pfx_path, const std::u16string& password,
                       const std::u16string& user_id, std::time_t now,
                       std::unique_ptr<Credential>* out) {
  std::unique_ptr<Credential> credential;
  OpenResult opened = OpenCredential(pfx_path, password, &credential);
  if (opened.failure != OpenFailure::kNone) return opened;
  std::u16string wanted = user_id;
  while (!wanted.empty() && wanted.back() == u' ') wanted.pop_back();
  const std::u16string name = credential->CommonName();
  if (name != wanted) {
    return {OpenFailure::kOtherUser, "CN=" + Utf16ToUtf8(name) + ", user " + Utf16ToUtf8(wanted)};
  }
  std::string bound;
  switch (credential->ValidityAt(now, &bound)) {
    case Validity::kNotYetValid: return {OpenFailure::kNotYetValid, bound};
    case Validity::kExpired: return {OpenFailure::kExpired, bound};
    case Validity::kValid: break;
  }
  *out = std::move(credential);
  return {};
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

using SignMethod = std::optional<std::string> (Credential::*)(std::string_view) const;

SignerBstr SignSelected(SignerBstr data, SignMethod sign) {
  SignerState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (!state.selected) {
    state.Fail(SIGNER_E_NO_CERTIFICATE, text::kSignerNoCertificate, "");
    return NewWideString(u"");
  }
  // The server checks the signed bytes as the component sends its texts.
  std::string bytes = platform::Utf16ToCp950(platform::WideStringView(data));
  std::optional<std::string> signature = ((*state.selected).*sign)(bytes);
  if (!signature) {
    state.Fail(SIGNER_E_SIGN_FAILED, text::kSignerSignFailed, kCryptoLibraryName);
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
  return AsciiResult(view(*state.selected));
}

}  // namespace
}  // namespace q6::signer

using namespace q6::signer;

extern "C" {

SIGNER_EXPORT int SIGNER_CALL selectUser3(SignerBstr user_id, SignerBstr filter, SignerBstr pfx_path,
                                          SignerBstr password) {
  SignerState& state = State();
  std::u16string user = Argument(user_id);
  std::u16string path = Argument(pfx_path);
  std::lock_guard<std::mutex> lock(state.mutex);
  state.selected.reset();  // a failed selection leaves nothing that could sign
  if (user.find_first_not_of(u' ') == std::u16string::npos || path.empty()) {
    state.Fail(SIGNER_E_ARGUMENT, text::kSignerArgumentMissing, "");
    return state.code;
  }
  std::unique_ptr<Credential> credential;
  OpenResult result = OpenForUser(path, Argument(password), user, std::time(nullptr), &credential);
  FailOpen(state, result);
  if (result.failure == OpenFailure::kNone) state.selected = std::move(credential);
  return state.code;
}

SIGNER_EXPORT SignerBstr SIGNER_CALL signPkcs7v2(SignerBstr data, int flag) {
  return SignSelected(data, &Credential::SignPkcs7Attached);
}

SIGNER_EXPORT SignerBstr SIGNER_CALL signP1v2(SignerBstr data, int flag) {
  return SignSelected(data, &Credential::SignPkcs1Sha256);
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
  return CertificateView([](const Credential& c) { return Base64(c.CertificateDer()); });
}

SIGNER_EXPORT SignerBstr SIGNER_CALL getCertSerial(void) {
  return CertificateView([](const Credential& c) { return c.SerialHex(); });
}

SIGNER_EXPORT SignerBstr SIGNER_CALL getVersion(void) { return AsciiResult(Q6_SIGNER_VERSION); }

}  // extern "C"
