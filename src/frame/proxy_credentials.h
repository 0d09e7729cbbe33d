// The proxy credentials sent in the tunnel request: the standard Base64 form
// of "account:password". The tunnel request keeps them in an 80-byte buffer,
// so the joined text may hold at most 57 bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace q6 {

inline constexpr size_t kMaxJoinedProxyCredentials = 57;

std::string Base64Encode(std::string_view bytes);

// The Base64 credentials, or nothing when the joined text is too long.
std::optional<std::string> EncodeProxyCredentials(std::string_view account,
                                                  std::string_view password);

}  // namespace q6
