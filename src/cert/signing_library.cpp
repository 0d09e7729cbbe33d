#include "cert/signing_library.h"

#include "platform/bstr.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/module.h"

namespace q6::cert {
namespace {

// The component's argument 2 and the store filter mean nothing to our
// library but are what its interface expects. No static here needs
// destroying at exit, while the worker may still sign.
constexpr int kSignFlag = 2;
constexpr char kFilter[] = "//S_C=TW//";

signer::WideArg Wide(const std::string& cp950) { return signer::WideArg(platform::Cp950ToUtf16(cp950)); }

// Takes ownership of a library result; null becomes empty text.
std::string TakeResult(SignerBstr result) {
  std::string text = platform::Utf16ToCp950(platform::WideStringView(result));
  platform::FreeString(result);
  return text;
}

}  // namespace

SigningLibrary::~SigningLibrary() { Unload(); }

bool SigningLibrary::Load(const std::string& folder) {
  Unload();
  std::string path = folder;
  if (path.empty() || path.back() != platform::kPathSeparator) path += platform::kPathSeparator;
  library_ = platform::LoadLibraryFile(path + platform::SharedLibraryFileName(SIGNER_LIBRARY_NAME));
  if (library_ == nullptr) return false;
  bool all = entry_.Resolve(library_);
  if (!all) {
    Unload();
    return false;
  }
  signed_since_load_ = false;
  if (stop_at_exit_ != nullptr) platform::RunAtExit(stop_at_exit_);
  return true;
}

void SigningLibrary::Unload() {
  if (library_ != nullptr) platform::FreeLibraryFile(library_);
  library_ = nullptr;
  entry_ = signer::EntryPoints();
  selected_ = false;
}

int SigningLibrary::SignWithCredentials(const CaCredentials& credentials, const std::string& data,
                                        std::string* out) {
  out->clear();
  if (library_ == nullptr) return -1;
  const int status = SelectAndSign(credentials, data, out);
  if (!signed_since_load_) {
    signed_since_load_ = true;
    // Whatever the library set up for its exit on this first use is now
    // registered: the stop goes after it, so it runs first.
    if (stop_at_exit_ != nullptr) platform::RunAtExit(stop_at_exit_);
  }
  return status;
}

int SigningLibrary::SelectAndSign(const CaCredentials& credentials, const std::string& data, std::string* out) {
  if (!selected_ || selected_id_ != credentials.id) {
    selected_ = true;  // remembered even on failure: the next call for the
    selected_id_ = credentials.id;  // same entry does not retry the file
    int status = entry_.select_user3(Wide(credentials.user_id), Wide(kFilter), Wide(credentials.pfx_path),
                                       Wide(credentials.password));
    if (status != 0) {
      *out = TakeResult(entry_.get_error_message());
      return status;
    }
  }
  *out = TakeResult(entry_.sign_pkcs7v2(Wide(data), kSignFlag));
  return 0;
}

}  // namespace q6::cert
