#include "core/reply_text.h"

#include "platform/codepage.h"

namespace q6 {

bool ContainsWord(std::string_view text, std::string_view word) {
  if (word.empty()) return true;
  for (size_t i = 0; i < text.size();) {
    if (text.compare(i, word.size(), word) == 0) return true;
    unsigned char c = static_cast<unsigned char>(text[i]);
    i += (platform::IsCp950LeadByte(c) && i + 1 < text.size()) ? 2 : 1;
  }
  return false;
}

}  // namespace q6
