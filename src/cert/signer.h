// What the certificate worker needs from a signer: one call that signs a
// text with a user's credentials. The signing library implements it; tests
// pass a fake.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace q6::cert {

// The credentials of one cache entry (AddTWCA). All texts are
// code-page-950 bytes.
struct CaCredentials {
  // Distinguishes credentials made anew from earlier ones with equal texts,
  // so that a new entry always selects its certificate again.
  uint64_t id = 0;
  std::string user_id;   // the cache key: 10 bytes, blank-padded
  std::string pfx_path;  // capath, a separator unless it ends with one, "Moravel.pfx"
  std::string password;
};

// The longest certificate path accepted (a Windows path buffer).
inline constexpr size_t kMaxPfxPathLength = 261;

// The certificate file in the folder capath: a separator unless capath ends
// with one, then "Moravel.pfx".
std::string PfxPathOf(const std::string& capath);

// AddTWCA: nothing when the certificate path would be longer than
// kMaxPfxPathLength. Each call gets a new id.
std::optional<CaCredentials> MakeCredentials(const std::string& key, const std::string& capath,
                                             const std::string& password);

class Signer {
 public:
  virtual ~Signer() = default;
  // Signs data (code-page-950 text). Returns 0 and the signature text in
  // *out, or nonzero and a readable error text in *out. Called only by the
  // certificate worker thread.
  virtual int SignWithCredentials(const CaCredentials& credentials, const std::string& data,
                                  std::string* out) = 0;
};

}  // namespace q6::cert
