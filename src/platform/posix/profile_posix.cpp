// Linux has no private-profile reader: the file is read and searched with the
// shared text lookups.
#include "platform/files.h"
#include "platform/profile.h"

namespace q6::platform {

std::string ReadProfileString(const std::string& path, std::string_view section,
                              std::string_view key, std::string_view default_value,
                              size_t buffer_size) {
  std::string text = ReadWholeFile(path).value_or(std::string());
  return ProfileStringFromText(text, section, key, default_value, buffer_size);
}

int ReadProfileInt(const std::string& path, std::string_view section, std::string_view key,
                   int default_value) {
  std::string text = ReadWholeFile(path).value_or(std::string());
  return ProfileIntFromText(text, section, key, default_value);
}

}  // namespace q6::platform
