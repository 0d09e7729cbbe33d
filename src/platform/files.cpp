// What every system shares of the file helpers: standard streams suffice.
#include <fstream>
#include <sstream>

#include "platform/files.h"

namespace q6::platform {

std::optional<std::string> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace q6::platform
