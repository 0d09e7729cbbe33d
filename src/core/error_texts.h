// The server error texts of err_code.txt.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace q6 {

// One entry per line: the code is the decimal number at the start of the line
// (read like atoi: leading blanks and a sign are accepted, no number gives
// 0); the text is everything from the seventh character to the end of the
// line, line break included. Lines are read in pieces of at most 99
// characters, so the rest of a longer line counts as a line of its own. A
// later line with the same code replaces the earlier text. Any number of
// lines is kept.
std::map<int32_t, std::string> ParseErrorTexts(std::string_view file_content);

}  // namespace q6
