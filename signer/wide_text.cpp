/*
 * Converts text between UTF-16 and UTF-8. Each direction decodes to a code point and re-encodes
 * it, replacing malformed input with U+FFFD instead of failing. It also wraps UTF-16 text in a new
 * automation string for results.
 */
#include "wide_text.h"

namespace q6::signer {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The code point's range picks the byte count. For example, U+00E9 becomes 0xC0|3 = 0xC3, then
// 0x80|0x29 = 0xA9.
void AppendUtf8(char32_t c, std::string* out) {
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (c >> 6)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (c >> 12)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (c >> 18)));
    out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// Code points above the BMP are split into a surrogate pair. For example, U+1F600 minus 0x10000 is
// 0xF600, which gives 0xD800|0x3D = 0xD83D and 0xDC00|0x200 = 0xDE00.
void AppendUtf16(char32_t c, std::u16string* out) {
  if (c < 0x10000) {
    out->push_back(static_cast<char16_t>(c));
  } else {
    c -= 0x10000;
    out->push_back(static_cast<char16_t>(0xD800 | (c >> 10)));
    out->push_back(static_cast<char16_t>(0xDC00 | (c & 0x3FF)));
  }
}

bool IsHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t u = text[i];
    // A high surrogate is joined only when the next unit is a low surrogate; the pair is consumed
    // together by the extra ++i.
    if (IsHigh(u) && i + 1 < text.size() && IsLow(text[i + 1])) {
      AppendUtf8(0x10000 + ((char32_t(u) - 0xD800) << 10) + (text[i + 1] - 0xDC00), &out);
      ++i;
    } else if (IsHigh(u) || IsLow(u)) {
      AppendUtf8(kReplacement, &out);
    } else {
      AppendUtf8(u, &out);
    }
  }
  return out;
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  size_t i = 0;
  while (i < text.size()) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    // Counts the continuation bytes the lead byte announces. The value 4 marks a lead that cannot
    // start a sequence: a stray continuation byte 0x80-0xBF, or a byte of 0xF8 and above.
    size_t extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : 4;
    // The whole sequence must fit inside the text, so a truncated tail becomes a replacement
    // character.
    bool ok = extra < 4 && i + extra < text.size();
    // 0x7F shifted by extra keeps only the payload bits of the lead. For example, 0x3F for
    // 110xxxxx, where bit 5 is already zero.
    char32_t c = ok ? (b & (0x7F >> extra)) : 0;
    for (size_t k = 1; ok && k <= extra; ++k) {
      unsigned char t = static_cast<unsigned char>(text[i + k]);
      ok = (t & 0xC0) == 0x80;
      c = (c << 6) | (t & 0x3F);
    }
    // Values beyond U+10FFFF and encoded surrogates are also refused, so the UTF-16 output never
    // holds a lone surrogate taken from the input.
    if (!ok || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      AppendUtf16(kReplacement, &out);  // skip one byte and resynchronise
      ++i;
      continue;
    }
    AppendUtf16(c, &out);
    i += extra + 1;
  }
  return out;
}

platform::Bstr NewWideString(std::u16string_view text) {
  return platform::AllocWideString(text.data(), static_cast<uint32_t>(text.size()));
}

}  // namespace q6::signer
