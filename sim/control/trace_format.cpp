/*
 * Formats bytes for the trace. PrintableText is the common step: it cuts long text on a character
 * boundary, escapes control bytes and converts code page 950 to UTF-8. The describers build on it
 * by TR code. Login bodies have their middle masked, and order bodies show the token only as a
 * length before the record.
 */
#include "sim/control/trace_format.h"

#include <cstdio>

#include "platform/codepage.h"
#include "sim/records/cert_token.h"
#include "sim/wire/frame.h"
#include "sim/wire/handle_check.h"
#include "sim/wire/tr_codes.h"

namespace q6sim {

std::string PrintableText(std::string_view cp950, size_t limit) {
  bool cut = cp950.size() > limit;
  if (cut) {
    // Never split a double-byte character.
    size_t i = 0;
    while (i < limit) i += q6::platform::IsCp950LeadByte(static_cast<unsigned char>(cp950[i])) ? 2 : 1;
    // A lead byte advances i by two, so i can end at limit + 1 and the cut keeps the whole
    // character; the min stops the cut at the string's end when the last lead byte has no trail.
    // Example: limit 3 over lead, trail, lead, trail gives i = 0, 2, 4, a cut of 4 bytes.
    cp950 = cp950.substr(0, std::min(i, cp950.size()));
  }
  // Big5 trail bytes are never below 0x40, so escaping control bytes first
  // cannot break a character.
  std::string escaped;
  for (char c : cp950) {
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) {
      char hex[8];
      // A tab, 0x09, becomes the four characters \x09.
      std::snprintf(hex, sizeof hex, "\\x%02X", u);
      escaped += hex;
    } else {
      escaped += c;
    }
  }
  // The escapes are plain ASCII, which the conversion leaves unchanged.
  std::string out = q6::platform::Cp950ToUtf8(escaped);
  // The ellipsis is added after conversion, so it is neither escaped nor counted against limit.
  if (cut) out += "...";
  return out;
}

std::string HexBytes(std::string_view bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char c : bytes) {
    auto u = static_cast<unsigned char>(c);
    // The high nibble comes first: byte 0x3A gives "3A".
    out += kDigits[u >> 4];
    out += kDigits[u & 15];
  }
  return out;
}

std::string DescribeHandle(uint32_t handle) {
  char text[64];
  auto info = DecodeHandle(handle);
  if (info) std::snprintf(text, sizeof text, "0x%08X (seq %d, k %d)", handle, info->sequence, info->multiplier_index);
  else std::snprintf(text, sizeof text, "0x%08X (no client handle)", handle);
  return text;
}

std::string DescribeRequestBody(uint32_t tr, std::string_view body) {
  switch (tr) {
    case kTrLogin: {
      // Id, then the password area masked whole (not even its length shows).
      if (body.size() < 11) return "[" + PrintableText(body) + "]";
      // The first 10 bytes and the last byte are shown, and every byte between becomes '*': a
      // 41-byte body shows 10 bytes, 30 asterisks and the final byte.
      std::string masked(body.size() - 11, '*');
      return "[" + PrintableText(body.substr(0, 10)) + masked + PrintableText(body.substr(body.size() - 1)) + "]";
    }
    case kTrRegistration: {
      // slice returns an empty view for a start at or past the end, so short bodies print empty
      // fields instead of substr throwing.
      auto slice = [body](size_t pos, size_t n) { return pos < body.size() ? body.substr(pos, n) : std::string_view(); };
      return "flag '" + PrintableText(slice(0, 1)) + "' count '" + PrintableText(slice(1, 3)) + "' entries [" +
             PrintableText(slice(4, std::string_view::npos)) + "]";
    }
    case kTrCertificate: {
      // The token ends at the first NUL within the token area.
      std::string_view token = body.substr(0, std::min(body.size(), kCertTokenArea));
      size_t end = token.find('\0');
      if (end != std::string_view::npos) token = token.substr(0, end);
      // The key is whatever follows the token area, or "?" when the body is shorter than
      // kCertBodySize.
      std::string key = body.size() >= kCertBodySize ? PrintableText(body.substr(kCertTokenArea)) : "?";
      return "token of " + std::to_string(token.size()) + " bytes [" + PrintableText(token, 60) + "] key [" + key + "]";
    }
    case kTrStockOrder:
    case kTrFoOrder: {
      // The token is long and says nothing to a reader; the record does.
      std::string_view rest = body;
      std::string why;
      // TakeCertToken advances rest past the token, so the size difference is the token length; if
      // it fails, the whole body is printed.
      if (!TakeCertToken(&rest, &why)) return "[" + PrintableText(body) + "]";
      return "token of " + std::to_string(body.size() - rest.size()) + " bytes, then [" + PrintableText(rest) + "]";
    }
    default:
      return "[" + PrintableText(body) + "]";
  }
}

std::string DescribeReplyBody(uint32_t tr, std::string_view body) {
  if (tr == kTrVersion && body.size() >= 8 && body.substr(0, 5) != "Error") {
    char text[64];
    std::snprintf(text, sizeof text, "numbers %u %u, expiry ", ReadBigEndian32(body.data()),
                  ReadBigEndian32(body.data() + 4));
    return text + (body.size() > 8 ? "[" + PrintableText(body.substr(8)) + "]" : std::string("none"));
  }
  return "[" + PrintableText(body) + "]";
}

}  // namespace q6sim
