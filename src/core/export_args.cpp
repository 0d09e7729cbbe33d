/*
 * Reads a leading decimal integer from a text the way atoi does, but saturates instead of
 * overflowing.
 */
#include "core/export_args.h"

#include <limits>

namespace q6::args {

int64_t LeadingInteger(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  constexpr int64_t kLimit = std::numeric_limits<int64_t>::max() / 10 - 10;
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Once value reaches kLimit, later digits are consumed but ignored, so the result stays below
    // the int64 maximum and negating it cannot overflow.
    if (value < kLimit) value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

}  // namespace q6::args
