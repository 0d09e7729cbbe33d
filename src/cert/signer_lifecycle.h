// Loading and unloading the signing library together with the certificate
// worker, in the order that keeps the worker from ever calling a library
// that is not there: the worker stops before the library goes, and starts
// only once the new library is bound.
#pragma once

#include <string>

#include "cert/cert_cache.h"
#include "cert/signing_library.h"

namespace q6::cert {

// init_q6's LoadSigningLibrary: false when the library or one of its
// entry points is missing.
bool LoadSigningLibrary(CertCache& cache, SigningLibrary& library, const std::string& folder);

// Stops the worker (joining it) when a library is loaded, then frees it.
void UnloadSigningLibrary(CertCache& cache, SigningLibrary& library);

}  // namespace q6::cert
