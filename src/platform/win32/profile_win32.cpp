// Settings through the system's private-profile reader.
#include <windows.h>

#include <vector>

#include "platform/profile.h"

namespace q6::platform {

std::string ReadProfileString(const std::string& path, std::string_view section,
                              std::string_view key, std::string_view default_value,
                              size_t buffer_size) {
  if (buffer_size == 0) return std::string();
  // GetPrivateProfileStringA writes at most buffer_size - 1 characters plus a terminator and
  // returns the count without it, so n is the exact length to copy.
  std::vector<char> buffer(buffer_size, '\0');
  // Each string_view is copied into a std::string so that the call gets null-terminated text.
  DWORD n = GetPrivateProfileStringA(std::string(section).c_str(), std::string(key).c_str(),
                                     std::string(default_value).c_str(), buffer.data(),
                                     static_cast<DWORD>(buffer_size), path.c_str());
  return std::string(buffer.data(), n);
}

int ReadProfileInt(const std::string& path, std::string_view section, std::string_view key,
                   int default_value) {
  // GetPrivateProfileIntA returns an unsigned value; casting it back to int restores negative
  // numbers.
  return static_cast<int>(GetPrivateProfileIntA(std::string(section).c_str(),
                                                std::string(key).c_str(), default_value,
                                                path.c_str()));
}

}  // namespace q6::platform
