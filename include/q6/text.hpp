// Code page 950 (Big5) and UTF-8, both ways, for the C++ layer: the
// component speaks code page 950, the layer's callers UTF-8. On Linux
// through iconv, on Windows through MultiByteToWideChar and
// WideCharToMultiByte. Characters without a form in the other code page
// become '?'. Thread-safe: every call converts on its own.
#pragma once

#include <string>
#include <string_view>

#ifdef _WIN32
#include <windows.h>
#else
#include <errno.h>
#include <iconv.h>
#endif

namespace q6 {
namespace detail {

#ifdef _WIN32

inline std::string Convert(std::string_view in, unsigned from, unsigned to) {
  if (in.empty()) return std::string();
  const int n = static_cast<int>(in.size());
  int wide = MultiByteToWideChar(from, 0, in.data(), n, nullptr, 0);
  std::wstring units(static_cast<size_t>(wide), L'\0');
  MultiByteToWideChar(from, 0, in.data(), n, units.data(), wide);
  int bytes = WideCharToMultiByte(to, 0, units.data(), wide, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(to, 0, units.data(), wide, out.data(), bytes, nullptr, nullptr);
  return out;
}

#else

// One converter per call; on a sequence it cannot convert it writes '?' and
// skips one character of the input (a Big5 pair, or a byte that cannot
// begin one; one UTF-8 sequence).
inline std::string Convert(std::string_view in, const char* from, const char* to, bool from_big5) {
  if (in.empty()) return std::string();
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
  std::string out;
  char buffer[512];
  char* src = const_cast<char*>(in.data());
  size_t left = in.size();
  while (left > 0) {
    char* dst = buffer;
    size_t room = sizeof buffer;
    size_t rc = iconv(cd, &src, &left, &dst, &room);
    out.append(buffer, static_cast<size_t>(dst - buffer));
    if (rc != static_cast<size_t>(-1) || errno == E2BIG) continue;
    out += '?';
    size_t skip = 1;
    if (from_big5) {
      // A pair only when the next byte can be its trail byte; else the
      // lead byte alone, so that a blank or letter after it stays.
      const unsigned char lead = static_cast<unsigned char>(src[0]);
      const unsigned char trail = left >= 2 ? static_cast<unsigned char>(src[1]) : 0;
      const bool pair = (trail >= 0x40 && trail <= 0x7E) || (trail >= 0xA1 && trail <= 0xFE);
      if (lead >= 0x81 && lead <= 0xFE && pair) skip = 2;
    } else {
      while (skip < left && (static_cast<unsigned char>(src[skip]) & 0xC0) == 0x80) ++skip;
    }
    src += skip;
    left -= skip;
  }
  iconv_close(cd);
  return out;
}

#endif

}  // namespace detail

// Code-page-950 bytes as UTF-8.
inline std::string to_utf8(std::string_view cp950) {
#ifdef _WIN32
  return detail::Convert(cp950, 950, CP_UTF8);
#else
  return detail::Convert(cp950, "CP950", "UTF-8", true);
#endif
}

// UTF-8 as code-page-950 bytes.
inline std::string to_cp950(std::string_view utf8) {
#ifdef _WIN32
  return detail::Convert(utf8, CP_UTF8, 950);
#else
  return detail::Convert(utf8, "UTF-8", "CP950", false);
#endif
}

}  // namespace q6
