/*
 * Scans, upper-cases and trims code-page-950 text by stepping with Cp950CharWidth, so the trail
 * byte of a double-byte character is never tested as a character of its own.
 */
#include "platform/cp950_text.h"

namespace q6::platform {
namespace {

bool IsSpaceByte(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

bool ContainsCp950Word(std::string_view text, std::string_view word) {
  if (word.empty()) return true;
  // Comparing only at character starts keeps a match from beginning on a trail byte; a compare
  // that runs past the end of text just returns nonzero.
  for (size_t i = 0; i < text.size(); i += Cp950CharWidth(text, i)) {
    if (text.compare(i, word.size(), word) == 0) return true;
  }
  return false;
}

void UpperCaseCp950Letters(std::string& text) {
  for (size_t i = 0; i < text.size(); i += Cp950CharWidth(text, i)) {
    if (text[i] >= 'a' && text[i] <= 'z') text[i] = static_cast<char>(text[i] - 'a' + 'A');
  }
}

std::string TrimCp950(std::string_view text) {
  size_t first = std::string_view::npos, end = 0;
  for (size_t i = 0; i < text.size();) {
    size_t width = Cp950CharWidth(text, i);
    if (width == 2 || !IsSpaceByte(static_cast<unsigned char>(text[i]))) {
      if (first == std::string_view::npos) first = i;
      // Only kept characters move end, so trailing white space falls outside the result: "  ab "
      // gives first 2, end 4, "ab".
      end = i + width;
    }
    i += width;
  }
  // Empty or all-space input yields an empty string.
  return first == std::string_view::npos ? std::string() : std::string(text.substr(first, end - first));
}

}  // namespace q6::platform
