// Reading settings files with the semantics of the Windows private-profile
// functions, which the settings rely on:
//   - section and key names compare without regard to letter case;
//   - blanks around names and values are dropped, and one pair of matching
//     quotes around a value is removed;
//   - the first matching section and the first matching key win;
//   - a value is cut to buffer_size - 1 bytes;
//   - an integer is read like GetPrivateProfileIntA: optional sign, decimal
//     digits (or 0x and hexadecimal digits) up to the first other character;
//     no digits give 0; a missing key gives the default.
// A missing file gives the defaults.
#pragma once

#include <string>
#include <string_view>

namespace q6::platform {

std::string ReadProfileString(const std::string& path, std::string_view section,
                              std::string_view key, std::string_view default_value,
                              size_t buffer_size);
int ReadProfileInt(const std::string& path, std::string_view section, std::string_view key,
                   int default_value);

// The same lookups over the text of a settings file (shared by every
// platform that has no native private-profile reader, and by tests).
std::string ProfileStringFromText(std::string_view text, std::string_view section,
                                  std::string_view key, std::string_view default_value,
                                  size_t buffer_size);
int ProfileIntFromText(std::string_view text, std::string_view section, std::string_view key,
                       int default_value);

}  // namespace q6::platform
