/*
 * Ties the lifetime of the signing library to the certificate worker: loading first tears down any
 * earlier pair, and the worker is started only after a library has loaded.
 */
#include "cert/signer_lifecycle.h"

namespace q6::cert {

bool LoadSigningLibrary(CertCache& cache, SigningLibrary& library, const std::string& folder) {
  UnloadSigningLibrary(cache, library);
  if (!library.Load(folder)) return false;
  cache.StartWorker();
  return true;
}

void UnloadSigningLibrary(CertCache& cache, SigningLibrary& library) {
  if (library.Loaded()) cache.StopWorker();
  library.Unload();
}

}  // namespace q6::cert
