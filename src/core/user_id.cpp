#include "core/user_id.h"

#include "platform/codepage.h"

namespace q6 {
namespace {

// Upper-cases single-byte letters only, stepping over double-byte characters.
void UpperCaseSingleByteLetters(std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (platform::IsCp950LeadByte(c) && i + 1 < text.size()) {
      ++i;  // the trail byte belongs to the character
    } else if (c >= 'a' && c <= 'z') {
      text[i] = static_cast<char>(c - 'a' + 'A');
    }
  }
}

}  // namespace

std::string NormalizeUserId(std::string_view id) {
  std::string user(id);
  if (user.size() < 10) user.append(10 - user.size(), ' ');
  UpperCaseSingleByteLetters(user);
  return user;
}

}  // namespace q6
