/*
 * Builds the signing credentials of one cache entry: PfxPathOf turns a certificate folder into the
 * path of its certificate file, and MakeCredentials checks that path's length and stamps each
 * result with a new process-wide id.
 */
#include <atomic>

#include "cert/signer.h"
#include "platform/files.h"

namespace q6::cert {

std::string PfxPathOf(const std::string& capath) {
  std::string path = capath;
  if (capath.empty() || capath.back() != platform::kPathSeparator) path += platform::kPathSeparator;
  return path + "Moravel.pfx";
}

std::optional<CaCredentials> MakeCredentials(const std::string& key, const std::string& capath,
                                             const std::string& password) {
  // Atomic and starting at 1, so callers on different threads never share an id and credentials
  // made here do not get the default id 0.
  static std::atomic<uint64_t> next_id{1};
  CaCredentials credentials;
  credentials.pfx_path = PfxPathOf(capath);
  // The id is taken only after the length check, so a refused path uses up no id.
  if (credentials.pfx_path.size() > kMaxPfxPathLength) return std::nullopt;
  credentials.id = next_id++;
  credentials.user_id = key;
  credentials.password = password;
  return credentials;
}

}  // namespace q6::cert
