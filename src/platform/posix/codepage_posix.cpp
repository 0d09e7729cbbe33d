// Code-page-950 conversion through iconv.
#include <errno.h>
#include <iconv.h>

#include "platform/codepage.h"
#include "platform/posix/iconv_cache.h"

namespace q6::platform {
namespace {

// Converts in; on an unconvertible or invalid sequence writes `replacement`
// and skips one character (a Big5 pair, or one UTF-8/UTF-16 unit sequence).
bool Convert(CodePageDirection direction, std::string_view in, std::string* out,
             std::string_view replacement, bool strict, size_t unit) {
  // The converter comes back reset, so each call starts from the initial shift state.
  iconv_t cd = ThreadConverter(direction);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  out->clear();
  // Output passes through a 1024-byte buffer; E2BIG only means the buffer filled, so the loop
  // appends it and goes on.
  char buffer[1024];
  char* src = const_cast<char*>(in.data());
  size_t left = in.size();
  bool ok = true;
  while (left > 0) {
    char* dst = buffer;
    size_t room = sizeof buffer;
    size_t rc = iconv(cd, &src, &left, &dst, &room);
    // Bytes converted before any stop are kept, even when iconv then fails.
    out->append(buffer, static_cast<size_t>(dst - buffer));
    if (rc != static_cast<size_t>(-1)) continue;
    if (errno == E2BIG) continue;
    // Any other error marks the result not ok; strict mode stops here, leaving out holding what
    // converted so far.
    ok = false;
    if (strict) break;
    out->append(replacement);
    size_t skip = unit;
    // unit is 0 for CP950 input, 1 for UTF-8 and 2 for UTF-16: a UTF-16 error skips two bytes, and
    // a UTF-8 error skips the lead byte and its 10xxxxxx continuation bytes.
    if (unit == 0) {  // Big5: a lead byte takes its trail byte with it
      skip = (IsCp950LeadByte(static_cast<unsigned char>(*src)) && left >= 2) ? 2 : 1;
    } else if (unit == 1) {  // UTF-8: skip the whole sequence
      skip = 1;
      while (skip < left && (static_cast<unsigned char>(src[skip]) & 0xC0) == 0x80) ++skip;
    }
    // Keeps the skip inside the remaining input, such as one lone trailing byte when unit is 2.
    if (skip > left) skip = left;
    src += skip;
    left -= skip;
  }
  return ok;
}

}  // namespace

std::u16string Cp950ToUtf16(std::string_view cp950) {
  std::string bytes;
  // The replacement is '?' as two UTF-16LE bytes, so the byte count stays even for reading back as
  // units.
  Convert(CodePageDirection::kCp950ToUtf16, cp950, &bytes, std::string("?\0", 2), false, 0);
  return std::u16string(reinterpret_cast<const char16_t*>(bytes.data()), bytes.size() / 2);
}

std::string Utf16ToCp950(std::u16string_view utf16) {
  std::string out;
  Convert(CodePageDirection::kUtf16ToCp950,
          std::string_view(reinterpret_cast<const char*>(utf16.data()), utf16.size() * 2), &out,
          "?", false, 2);
  return out;
}

std::string Cp950ToUtf8(std::string_view cp950) {
  std::string out;
  Convert(CodePageDirection::kCp950ToUtf8, cp950, &out, "?", false, 0);
  return out;
}

std::string Utf8ToCp950(std::string_view utf8) {
  std::string out;
  Convert(CodePageDirection::kUtf8ToCp950, utf8, &out, "?", false, 1);
  return out;
}

bool Utf8ToCp950Strict(std::string_view utf8, std::string* out) {
  // Strict mode breaks before appending, so the empty replacement is never used; false means some
  // character had no Big5 form.
  return Convert(CodePageDirection::kUtf8ToCp950, utf8, out, "", true, 1);
}

}  // namespace q6::platform
