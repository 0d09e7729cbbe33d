/*
 * Builds the pieces of a pre-signed token as plain byte transformations: the blank-padded cache
 * key, the text to sign, the percent-encoded token with length prefixes, and the fixed-size
 * registration body. BuildSignToken passes both of its inputs through EncodeTokenField and
 * AppendField. RegistrationBody then pads such a token to its slot and appends the cache key.
 */
#include "cert/sign_token.h"

#include <cstdio>

namespace q6::cert {
namespace {

bool IsAsciiAlnum(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

void AppendField(std::string_view encoded, std::string* token) {
  char length[8];
  // Four zero-padded digits, so a size of 37 gives "0037"; BuildSignToken keeps sizes at most
  // 9999, so the digits and the terminating NUL fit the 8-byte buffer.
  std::snprintf(length, sizeof length, "%04d", static_cast<int>(encoded.size()));
  token->append("0000").append(length).append(encoded);
}

}  // namespace

std::string CacheKey(std::string_view user_id) {
  std::string key(user_id.substr(0, kKeyLength));
  key.resize(kKeyLength, ' ');
  return key;
}

std::string EncodeTokenField(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  // Every byte yields at most three characters, so this one reservation covers the worst case.
  out.reserve(bytes.size() * 3);
  for (char ch : bytes) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (IsAsciiAlnum(c)) {
      out.push_back(ch);
    } else if (c == ' ') {
      out.push_back('+');
    } else {
      out.push_back('%');
      // The byte 0x2F, for example, becomes '%', '2', 'f'.
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0xF]);
    }
  }
  return out;
}

std::string SignedText(std::string_view key, uint64_t tick, uint64_t counter) {
  // Drops the key's first byte: key "A123456789", tick 5 and counter 2 give "123456789-5-2", and
  // an empty key gives "-5-2".
  std::string text(key.empty() ? std::string_view() : key.substr(1));
  text += '-';
  text += std::to_string(tick);
  text += '-';
  text += std::to_string(counter);
  return text;
}

std::optional<std::string> BuildSignToken(std::string_view signature, std::string_view key) {
  std::string encoded_signature = EncodeTokenField(signature);
  std::string encoded_key = EncodeTokenField(key);
  if (encoded_signature.size() > kTokenFieldLimit || encoded_key.size() > kTokenFieldLimit) {
    return std::nullopt;
  }
  std::string token;
  AppendField(encoded_signature, &token);
  AppendField(encoded_key, &token);
  // Each field adds 8 header bytes, so encoded fields totalling more than 4080 bytes are refused
  // here.
  if (token.size() > kRegistrationTokenBytes) return std::nullopt;
  return token;
}

std::string RegistrationBody(std::string_view token, std::string_view key) {
  std::string body(token.substr(0, kRegistrationTokenBytes));
  // NUL padding keeps the key at offset 4096, and CacheKey always adds 10 bytes, so the body is
  // always 4106 bytes.
  body.resize(kRegistrationTokenBytes, '\0');
  body += CacheKey(key);
  return body;
}

}  // namespace q6::cert
