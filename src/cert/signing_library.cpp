#include "cert/signing_library.h"

#include "platform/bstr.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/module.h"

namespace q6::cert {
namespace {

// A UTF-16 automation string made from code-page-950 text; freed on scope
// exit.
class WideArgument {
 public:
  explicit WideArgument(const std::string& cp950) {
    std::u16string wide = platform::Cp950ToUtf16(cp950);
    s_ = platform::AllocWideString(wide.data(), static_cast<uint32_t>(wide.size()));
  }
  ~WideArgument() { platform::FreeString(s_); }
  WideArgument(const WideArgument&) = delete;
  WideArgument& operator=(const WideArgument&) = delete;
  operator SignerBstr() const { return s_; }

 private:
  platform::Bstr s_;
};

// Takes ownership of a library result; null becomes empty text.
std::string TakeResult(SignerBstr result) {
  std::string text = platform::Utf16ToCp950(platform::WideStringView(result));
  platform::FreeString(result);
  return text;
}

template <typename Fn>
bool Resolve(void* library, const char* name, Fn* fn) {
  *fn = reinterpret_cast<Fn>(platform::FindSymbol(library, name));
  return *fn != nullptr;
}

}  // namespace

SigningLibrary::~SigningLibrary() { Unload(); }

bool SigningLibrary::Load(const std::string& folder) {
  Unload();
  std::string path = folder;
  if (path.empty() || path.back() != platform::kPathSeparator) path += platform::kPathSeparator;
  library_ = platform::LoadLibraryFile(path + platform::SharedLibraryFileName(SIGNER_LIBRARY_NAME));
  if (library_ == nullptr) return false;
  bool all = Resolve(library_, "getCert", &get_cert_);
  all = Resolve(library_, "getCertSerial", &get_cert_serial_) && all;
  all = Resolve(library_, "getErrorCode", &get_error_code_) && all;
  all = Resolve(library_, "getErrorMessage", &get_error_message_) && all;
  all = Resolve(library_, "getVersion", &get_version_) && all;
  all = Resolve(library_, "selectUser3", &select_user3_) && all;
  all = Resolve(library_, "signP1v2", &sign_p1v2_) && all;
  all = Resolve(library_, "signPkcs7v2", &sign_pkcs7v2_) && all;
  if (!all) Unload();
  return all;
}

void SigningLibrary::Unload() {
  if (library_ != nullptr) platform::FreeLibraryFile(library_);
  library_ = nullptr;
  get_cert_ = nullptr;
  get_cert_serial_ = nullptr;
  get_error_code_ = nullptr;
  get_error_message_ = nullptr;
  get_version_ = nullptr;
  select_user3_ = nullptr;
  sign_p1v2_ = nullptr;
  sign_pkcs7v2_ = nullptr;
  selected_ = false;
}

int SigningLibrary::SignWithCredentials(const CaCredentials& credentials, const std::string& data,
                                        std::string* out) {
  // The component's argument 2 and the store filter mean nothing to our
  // library but are what its interface expects.
  static constexpr int kSignFlag = 2;
  static const std::string kFilter = "//S_C=TW//";
  out->clear();
  if (library_ == nullptr) return -1;
  if (!selected_ || selected_id_ != credentials.id) {
    selected_ = true;  // remembered even on failure: the next call for the
    selected_id_ = credentials.id;  // same entry does not retry the file
    int status = select_user3_(WideArgument(credentials.user_id), WideArgument(kFilter),
                               WideArgument(credentials.pfx_path), WideArgument(credentials.password));
    if (status != 0) {
      *out = TakeResult(get_error_message_());
      return status;
    }
  }
  *out = TakeResult(sign_pkcs7v2_(WideArgument(data), kSignFlag));
  return 0;
}

}  // namespace q6::cert
