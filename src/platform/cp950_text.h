// Walking code-page-950 text character by character. A lead byte and the
// byte after it are one character, and trail bytes include '\', '|' and
// Latin letters, so every scan, trim or case change steps over them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/codepage.h"

namespace q6::platform {

// The width (1 or 2) of the character starting at text[i]; a lead byte at the
// very end counts as one byte.
inline size_t Cp950CharWidth(std::string_view text, size_t i) {
  return (IsCp950LeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) ? 2 : 1;
}

// True when `word` starts at a character boundary somewhere in the text.
bool ContainsCp950Word(std::string_view text, std::string_view word);

// Upper-cases single-byte letters only.
void UpperCaseCp950Letters(std::string& text);

// Trims white space at both ends without splitting a double-byte character.
std::string TrimCp950(std::string_view text);

}  // namespace q6::platform
