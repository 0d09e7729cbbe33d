/*
 * Parses the signature token of a certificate registration and checks what was signed. TakeField
 * cuts one tagged, length-prefixed field off the front of a view. TakeCertToken takes the
 * signature field and then the key field, decodes both with DecodeTokenField and requires a
 * 10-byte key. ParseCertToken runs that on a whole token and refuses leftover bytes.
 * SignedContentMatches stands apart and compares decoded text with a key.
 */
#include "sim/records/cert_token.h"

#include <cctype>

namespace q6sim {
namespace {

// The cast to unsigned char keeps bytes above 0x7F from reaching std::isalnum as negative values,
// which it does not accept.
bool IsAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads "0000" then a four-digit length then that many encoded bytes.
std::optional<std::string_view> TakeField(std::string_view* rest, const char* name, std::string* error) {
  // Example: "00000005hello" gives the field "hello" and leaves rest just after it. On any failure
  // rest is left untouched.
  if (rest->size() < 8 || rest->substr(0, 4) != "0000") {
    *error = std::string("no \"0000\" tag before the ") + name;
    return std::nullopt;
  }
  size_t length = 0;
  for (size_t i = 4; i < 8; ++i) {
    if (!IsDigit((*rest)[i])) {
      *error = std::string("length of the ") + name + " is not four digits";
      return std::nullopt;
    }
    length = length * 10 + static_cast<size_t>((*rest)[i] - '0');
  }
  if (rest->size() - 8 < length) {
    *error = std::string("the ") + name + " is shorter than its length";
    return std::nullopt;
  }
  std::string_view field = rest->substr(8, length);
  rest->remove_prefix(8 + length);
  return field;
}

}  // namespace

std::optional<std::string> DecodeTokenField(std::string_view encoded) {
  std::string out;
  for (size_t i = 0; i < encoded.size(); ++i) {
    char c = encoded[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%') {
      // A '%' needs two more bytes, so "%4" at the end fails instead of reading past the input.
      if (i + 2 >= encoded.size()) return std::nullopt;
      int hi = HexValue(encoded[i + 1]);
      int lo = HexValue(encoded[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else if (IsAlnum(c)) {
      out += c;
    } else {
      return std::nullopt;
    }
  }
  return out;
}

// On failure rest may already have lost the signature field, because it is removed before the key
// is read.
std::optional<CertToken> TakeCertToken(std::string_view* rest, std::string* error) {
  auto signature = TakeField(rest, "signature", error);
  if (!signature) return std::nullopt;
  auto key = TakeField(rest, "key", error);
  if (!key) return std::nullopt;
  CertToken out;
  auto s = DecodeTokenField(*signature);
  auto k = DecodeTokenField(*key);
  if (!s || !k) {
    *error = "a field is not encoded as expected";
    return std::nullopt;
  }
  if (k->size() != kCertKeySize) {
    *error = "the key is not 10 bytes";
    return std::nullopt;
  }
  out.signature = std::move(*s);
  out.key = std::move(*k);
  return out;
}

std::optional<CertToken> ParseCertToken(std::string_view token, std::string* error) {
  // Everything from the first zero byte on is ignored, so a token in a zero-padded area parses.
  // Bytes before that zero which are left after the key still fail.
  size_t end = token.find('\0');
  if (end != std::string_view::npos) token = token.substr(0, end);
  std::string_view rest = token;
  auto out = TakeCertToken(&rest, error);
  if (out && !rest.empty()) {
    *error = "bytes after the key";
    return std::nullopt;
  }
  return out;
}

bool SignedContentMatches(std::string_view content, std::string_view key) {
  if (key.empty()) return false;
  // Example: the key "Kabc" must sign "abc-12-345"; "abc-12" or "abc-12-3x" fail.
  std::string_view prefix = key.substr(1);
  if (content.substr(0, prefix.size()) != prefix) return false;
  std::string_view rest = content.substr(prefix.size());
  // Two groups: "-" digits, twice, and nothing after.
  for (int group = 0; group < 2; ++group) {
    if (rest.empty() || rest[0] != '-') return false;
    rest.remove_prefix(1);
    size_t digits = 0;
    while (digits < rest.size() && IsDigit(rest[digits])) ++digits;
    if (digits == 0) return false;
    rest.remove_prefix(digits);
  }
  return rest.empty();
}

}  // namespace q6sim
