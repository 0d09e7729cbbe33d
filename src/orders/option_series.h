// Reading an option series code: 10 characters, product (0-2), strike
// (3-7), month letter (8: 'A'-'L' calls, 'M'-'X' puts, months 1-12), year
// digit (9).
#pragma once

#include <optional>
#include <string_view>

namespace q6::orders {

inline constexpr size_t kSeriesLength = 10;
inline constexpr size_t kMonthLetterAt = 8;

// 'C' for a call month letter, 'P' for a put one, nothing otherwise.
inline std::optional<char> CallOrPut(char month_letter) {
  if (month_letter >= 'A' && month_letter <= 'L') return 'C';
  if (month_letter >= 'M' && month_letter <= 'X') return 'P';
  return std::nullopt;
}

// The call/put letter of a series code (nothing when the code is short or
// its month letter is not one).
inline std::optional<char> SeriesCallOrPut(std::string_view code) {
  if (code.size() <= kMonthLetterAt) return std::nullopt;
  return CallOrPut(code[kMonthLetterAt]);
}

}  // namespace q6::orders
