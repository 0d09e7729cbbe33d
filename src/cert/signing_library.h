// The binding to the signing library that lies beside the component
// (SharedLibraryFileName("VODoriredevoVAZ_e64")). Load resolves its eight
// entry points by name; SignWithCredentials selects a user's certificate
// when the credentials change and signs.
//
// Threading: Load and Unload run while no certificate worker runs (see
// signer_lifecycle.h); SignWithCredentials is called only by the worker, so
// the remembered credentials need no lock.
#pragma once

#include <cstdint>
#include <string>

#include "cert/signer.h"
#include "signer_binding.h"

namespace q6::cert {

class SigningLibrary : public Signer {
 public:
  SigningLibrary() = default;
  ~SigningLibrary() override;  // unloads
  SigningLibrary(const SigningLibrary&) = delete;
  SigningLibrary& operator=(const SigningLibrary&) = delete;

  // Unloads any earlier library, then loads the one in `folder` (the
  // component's folder; a separator is added when it lacks one). False when
  // the file does not load or any of the eight names is missing (the
  // library is then unloaded again).
  bool Load(const std::string& folder);
  // Frees the library and forgets the entry points and the selection.
  void Unload();
  bool Loaded() const { return library_ != nullptr; }

  // `stop` ends every thread that may call the library; it is set to run at
  // the process's exit before the library's own exit-time cleanups
  // (platform::RunAtExit): after each load, and again after the first
  // signing of each load, because a library may register cleanups of its
  // own on first use. Set once, before the first Load.
  void StopAtExitWith(void (*stop)()) { stop_at_exit_ = stop; }

  // selectUser3 only when these credentials differ from the previous
  // call's; on its failure *out is getErrorMessage() and its code is
  // returned. Otherwise *out is signPkcs7v2(data, 2) and 0 is returned.
  // Texts cross to the library as UTF-16; a null result is empty text.
  int SignWithCredentials(const CaCredentials& credentials, const std::string& data,
                          std::string* out) override;

 private:
  int SelectAndSign(const CaCredentials& credentials, const std::string& data, std::string* out);

  void* library_ = nullptr;
  signer::EntryPoints entry_;

  bool selected_ = false;     // a selectUser3 succeeded for selected_id_
  uint64_t selected_id_ = 0;  // CaCredentials::id of the previous call
  void (*stop_at_exit_)() = nullptr;
  bool signed_since_load_ = false;  // worker only, once loaded
};

}  // namespace q6::cert
