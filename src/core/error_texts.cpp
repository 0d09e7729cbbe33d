/*
 * Splits the content of err_code.txt into pieces and maps the leading number of each piece to the
 * text after its first six characters.
 */
#include "core/error_texts.h"

#include <cstdlib>

namespace q6 {
namespace {

constexpr size_t kLineLimit = 99;
constexpr size_t kTextOffset = 6;

}  // namespace

std::map<int32_t, std::string> ParseErrorTexts(std::string_view content) {
  std::map<int32_t, std::string> texts;
  size_t pos = 0;
  while (pos < content.size()) {
    // A piece ends after a line break or after 99 characters.
    size_t end = content.find('\n', pos);
    end = (end == std::string_view::npos) ? content.size() : end + 1;
    // A 150-character line yields a 99-character piece, then a 51-character piece that is read as
    // a line of its own.
    if (end - pos > kLineLimit) end = pos + kLineLimit;
    std::string line(content.substr(pos, end - pos));
    pos = end;
    int32_t code = static_cast<int32_t>(std::atoi(line.c_str()));
    // A piece of six characters or fewer maps its code to empty text.
    texts[code] = line.size() > kTextOffset ? line.substr(kTextOffset) : std::string();
  }
  return texts;
}

}  // namespace q6
