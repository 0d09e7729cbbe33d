// The caller's side of the signing library: its eight entry points resolved
// by name from a loaded library, and the UTF-16 automation-string argument
// they take. Used by the component's binding and by the library's tests, so
// the names and types are written once, here beside the interface.
#pragma once

#include <cstdint>
#include <string>

#include "platform/bstr.h"
#include "platform/module.h"
#include "signer_api.h"

namespace q6::signer {

struct EntryPoints {
  SelectUser3Fn select_user3 = nullptr;
  SignPkcs7v2Fn sign_pkcs7v2 = nullptr;
  SignP1v2Fn sign_p1v2 = nullptr;
  GetErrorMessageFn get_error_message = nullptr;
  GetErrorCodeFn get_error_code = nullptr;
  GetCertFn get_cert = nullptr;
  GetCertSerialFn get_cert_serial = nullptr;
  GetVersionFn get_version = nullptr;

  // Resolves all eight from `library`; false (and all null) when any is missing.
  bool Resolve(void* library) {
    bool all = Find(library, "selectUser3", &select_user3);
    all = Find(library, "signPkcs7v2", &sign_pkcs7v2) && all;
    all = Find(library, "signP1v2", &sign_p1v2) && all;
    all = Find(library, "getErrorMessage", &get_error_message) && all;
    all = Find(library, "getErrorCode", &get_error_code) && all;
    all = Find(library, "getCert", &get_cert) && all;
    all = Find(library, "getCertSerial", &get_cert_serial) && all;
    all = Find(library, "getVersion", &get_version) && all;
    if (!all) *this = EntryPoints();
    return all;
  }

 private:
  template <typename Fn>
  static bool Find(void* library, const char* name, Fn* fn) {
    *fn = library ? reinterpret_cast<Fn>(platform::FindSymbol(library, name)) : nullptr;
    return *fn != nullptr;
  }
};

// A UTF-16 automation string argument, freed when it goes out of scope.
class WideArg {
 public:
  explicit WideArg(const std::u16string& text)
      : s_(platform::AllocWideString(text.data(), static_cast<uint32_t>(text.size()))) {}
  ~WideArg() { platform::FreeString(s_); }
  WideArg(const WideArg&) = delete;
  WideArg& operator=(const WideArg&) = delete;
  operator SignerBstr() const { return s_; }

 private:
  platform::Bstr s_;
};

}  // namespace q6::signer
