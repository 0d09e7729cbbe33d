/*
 * Joins the proxy account and password as "account:password", refuses a joined text over 57 bytes
 * and encodes the rest in standard Base64 with "=" padding.
 */
#include "frame/proxy_credentials.h"

namespace q6 {

std::string Base64Encode(std::string_view bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  // Each whole group of three bytes becomes four characters: "Man" gives v = 0x4D616E and "TWFu".
  for (; i + 2 < bytes.size(); i += 3) {
    uint32_t v = (static_cast<unsigned char>(bytes[i]) << 16) |
                 (static_cast<unsigned char>(bytes[i + 1]) << 8) | static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  // One leftover byte gives two characters and "=="; two leftover bytes give three characters and
  // "=". For example, "Ma" encodes as "TWE=".
  if (i < bytes.size()) {
    uint32_t v = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::optional<std::string> EncodeProxyCredentials(std::string_view account,
                                                  std::string_view password) {
  std::string joined;
  joined.reserve(account.size() + 1 + password.size());
  joined.append(account).append(1, ':').append(password);
  // 57 bytes encode to exactly 76 characters, which fit the 80-byte buffer with a NUL; 58 bytes
  // would need 80 characters plus the NUL.
  if (joined.size() > kMaxJoinedProxyCredentials) return std::nullopt;
  return Base64Encode(joined);
}

}  // namespace q6
