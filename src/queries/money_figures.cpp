/*
 * Reads the big-endian doubles of the account information replies and writes them as fixed-width
 * decimal texts. std::to_chars does the conversion, so the result does not depend on the C locale.
 */
#include "queries/money_figures.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace q6::queries {

double BigEndianDouble(const uint8_t* bytes) {
  uint64_t bits = 0;
  // Example: the bytes 3F F0 00 00 00 00 00 00 give the bit pattern of 1.0.
  for (size_t i = 0; i < kDoubleSize; ++i) bits = bits << 8 | bytes[i];
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::string Figure(double value) {
  char digits[400];  // the widest double in fixed notation with six decimals fits
  if (!std::isfinite(value)) {
    // A NaN keeps its sign bit in the word; infinities take the sign of the value.
    const char* word = std::isnan(value) ? (std::signbit(value) ? "-nan" : "nan") : (value < 0 ? "-inf" : "inf");
    std::string out(word);
    return std::string(kFigureWidth - out.size(), ' ') + out;
  }
  const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 6);
  std::string_view text(digits, static_cast<size_t>(r.ptr - digits));
  std::string out;
  if (!text.empty() && text.front() == '-') {
    out = "-";
    text.remove_prefix(1);
  }
  // The zeros go after the minus sign: 1.5 gives "1.500000" plus 12 leading zeros, and -1.5 gives
  // "-" then 11 zeros then "1.500000", 20 characters either way.
  if (out.size() + text.size() < kFigureWidth) out.append(kFigureWidth - out.size() - text.size(), '0');
  out.append(text);
  return out;
}

}  // namespace q6::queries
