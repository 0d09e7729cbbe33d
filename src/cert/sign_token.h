// The texts a pre-signed token is made of, as pure functions over bytes:
// the cache key, the text that gets signed, the token that carries the
// signature, and the certificate-registration (TR100040) body.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace q6::cert {

inline constexpr size_t kKeyLength = 10;
// The token's length fields are four decimal digits.
inline constexpr size_t kTokenFieldLimit = 9999;
// TR100040 body: the token, NUL-padded, then the key.
inline constexpr size_t kRegistrationTokenBytes = 4096;
inline constexpr size_t kRegistrationBodyBytes = kRegistrationTokenBytes + kKeyLength;

// The user id cut to 10 bytes and blank-padded to exactly 10.
std::string CacheKey(std::string_view user_id);

// Byte by byte: ASCII digits and letters stay, a blank becomes '+', every
// other byte becomes '%' and two lower-case hexadecimal digits.
std::string EncodeTokenField(std::string_view bytes);

// "<key without its first byte>-<tick>-<counter>".
std::string SignedText(std::string_view key, uint64_t tick, uint64_t counter);

// "0000" + "%04d" + encoded signature + "0000" + "%04d" + encoded key.
// Nothing when an encoded field is longer than kTokenFieldLimit or the
// token would not fit a registration body: such a token is refused, never
// cut.
std::optional<std::string> BuildSignToken(std::string_view signature, std::string_view key);

// The 4106-byte TR100040 body. The token must be at most
// kRegistrationTokenBytes long (BuildSignToken makes no longer ones).
std::string RegistrationBody(std::string_view token, std::string_view key);

}  // namespace q6::cert
