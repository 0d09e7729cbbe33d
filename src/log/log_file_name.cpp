#include "log/log_file_name.h"

#include <algorithm>

#include "platform/codepage.h"

namespace q6 {
namespace {

bool IsCp950TrailByte(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0xA1 && c <= 0xFE); }

bool IsUnsafeSingleByte(unsigned char c) {
  if (c < 0x20 || c == 0x7F || c >= 0x80) return true;
  switch (c) {
    case '/': case '\\': case ':': case '*': case '?': case '"': case '<': case '>': case '|':
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string LogFileUserPart(std::string_view user_id) {
  std::string out;
  out.reserve(user_id.size());
  for (size_t i = 0; i < user_id.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(user_id[i]);
    if (platform::IsCp950LeadByte(c) && i + 1 < user_id.size() &&
        IsCp950TrailByte(static_cast<unsigned char>(user_id[i + 1]))) {
      out += user_id.substr(i, 2);
      ++i;
      continue;
    }
    out += IsUnsafeSingleByte(c) ? '_' : static_cast<char>(c);
  }
  // "." and ".." name folders; the date that follows keeps them from doing
  // so here, but a name of dots is no user's and reads badly.
  if (!out.empty() && std::all_of(out.begin(), out.end(), [](char c) { return c == '.'; })) {
    std::fill(out.begin(), out.end(), '_');
  }
  return out;
}

}  // namespace q6
