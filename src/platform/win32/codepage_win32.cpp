// Code-page-950 conversion through the system's code-page tables.
#include <windows.h>

#include "platform/codepage.h"

namespace q6::platform {
namespace {

constexpr UINT kBig5 = 950;

// Two passes: the first call with no output buffer asks for the number of UTF-16 units, the second
// fills a string of that size; a count of 0 (failure) gives an empty string.
std::u16string ToUtf16(UINT code_page, std::string_view in) {
  if (in.empty()) return std::u16string();
  int n = MultiByteToWideChar(code_page, 0, in.data(), static_cast<int>(in.size()), nullptr, 0);
  std::u16string out(static_cast<size_t>(n > 0 ? n : 0), u'\0');
  if (n > 0) {
    MultiByteToWideChar(code_page, 0, in.data(), static_cast<int>(in.size()),
                        reinterpret_cast<wchar_t*>(out.data()), n);
  }
  return out;
}

// used_default: set when some character had no form in the code page.
std::string FromUtf16(UINT code_page, std::u16string_view in, bool* used_default) {
  // Cleared first so that empty input reports no defaulted character.
  if (used_default) *used_default = false;
  if (in.empty()) return std::string();
  const wchar_t* src = reinterpret_cast<const wchar_t*>(in.data());
  BOOL defaulted = FALSE;
  // For CP_UTF8 the used-default flag must be null and WC_NO_BEST_FIT_CHARS is not allowed; for
  // Big5 the flag stops look-alike substitutions, so an unmappable character becomes the default
  // character and sets defaulted.
  BOOL* defaulted_arg = code_page == CP_UTF8 ? nullptr : &defaulted;
  const DWORD flags = code_page == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  int n = WideCharToMultiByte(code_page, flags, src, static_cast<int>(in.size()), nullptr, 0,
                              nullptr, defaulted_arg);
  std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) {
    WideCharToMultiByte(code_page, flags, src, static_cast<int>(in.size()), out.data(), n,
                        nullptr, defaulted_arg);
  }
  if (used_default) *used_default = defaulted != FALSE;
  return out;
}

}  // namespace

std::u16string Cp950ToUtf16(std::string_view cp950) { return ToUtf16(kBig5, cp950); }

std::string Utf16ToCp950(std::u16string_view utf16) { return FromUtf16(kBig5, utf16, nullptr); }

// Big5 reaches UTF-8 by way of UTF-16; the reverse conversion below takes the same route.
std::string Cp950ToUtf8(std::string_view cp950) {
  return FromUtf16(CP_UTF8, ToUtf16(kBig5, cp950), nullptr);
}

std::string Utf8ToCp950(std::string_view utf8) {
  return FromUtf16(kBig5, ToUtf16(CP_UTF8, utf8), nullptr);
}

bool Utf8ToCp950Strict(std::string_view utf8, std::string* out) {
  // MB_ERR_INVALID_CHARS makes the count call return 0 on malformed UTF-8, so bad input is
  // rejected before any conversion and out is left untouched; empty input passes and gives an
  // empty out.
  if (!utf8.empty() && MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                           static_cast<int>(utf8.size()), nullptr, 0) == 0) {
    return false;
  }
  bool defaulted = false;
  *out = FromUtf16(kBig5, ToUtf16(CP_UTF8, utf8), &defaulted);
  // out is written even when this returns false because some character had no Big5 form.
  return !defaulted;
}

}  // namespace q6::platform
