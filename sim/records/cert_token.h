// The signature token of a certificate registration and the check of what
// was signed. Pure.
//
// Token: "0000", "%04d" length, encoded signature, "0000", "%04d" length,
// encoded 10-byte key. Encoding: digits and letters as they are, blank as
// '+', every other byte as '%' and two lower-case hex digits.
// The signed content is "<key without its first byte>-<digits>-<digits>".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace q6sim {

inline constexpr size_t kCertTokenArea = 4096;
inline constexpr size_t kCertKeySize = 10;
inline constexpr size_t kCertBodySize = kCertTokenArea + kCertKeySize;

struct CertToken {
  std::string signature;  // decoded: Base64 text of the PKCS#7 structure
  std::string key;        // decoded: 10 bytes
};

// Decodes one encoded field; none when a byte is outside the encoding.
std::optional<std::string> DecodeTokenField(std::string_view encoded);
// Parses the token (up to its first zero byte); error says what is wrong.
std::optional<CertToken> ParseCertToken(std::string_view token, std::string* error);
// Parses a token at the start of rest and removes it from rest (an order
// body goes on with the user id and the order record).
std::optional<CertToken> TakeCertToken(std::string_view* rest, std::string* error);
bool SignedContentMatches(std::string_view content, std::string_view key);

}  // namespace q6sim
