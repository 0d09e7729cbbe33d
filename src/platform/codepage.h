// Code-page-950 (Big5) conversion. Characters that cannot be converted become
// '?' (the Windows default character).
#pragma once

#include <string>
#include <string_view>

namespace q6::platform {

std::u16string Cp950ToUtf16(std::string_view cp950);
std::string Utf16ToCp950(std::u16string_view utf16);
std::string Cp950ToUtf8(std::string_view cp950);
std::string Utf8ToCp950(std::string_view utf8);
// Strict form for build tools: false when any character has no Big5 form.
bool Utf8ToCp950Strict(std::string_view utf8, std::string* out);

// True when byte c starts a double-byte character of code page 950.
inline bool IsCp950LeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

}  // namespace q6::platform
