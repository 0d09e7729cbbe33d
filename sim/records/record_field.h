// A fixed-width field of a record: where it starts and how wide it is, and
// the small readers and writers the record codecs share. Pure.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace q6sim {

// The user id in a request body, padded with blanks to this width (an
// order body may carry a longer one whole).
inline constexpr size_t kBodyIdWidth = 10;

struct Field {
  size_t offset;
  size_t width;
  std::string_view In(std::string_view record) const { return record.substr(offset, width); }
};

bool AllDigits(std::string_view s);
bool AllOf(std::string_view s, char c);
std::string_view TrimRight(std::string_view s);
// The value of a text of digits; none when a byte is not a digit.
std::optional<int64_t> DigitsValue(std::string_view s);
// Writes value into out at field, cut or padded with blanks to its width.
void Put(std::string* out, Field field, std::string_view value);
// A code-page-950 text into field, cut without splitting a double-byte
// character, padded with blanks.
void PutText(std::string* out, Field field, std::string_view cp950);
// value as width digits with leading zeros (the last width digits if longer).
std::string ZeroPadded(int64_t value, size_t width);
// A price in millionths as "<int>.<dec>" with the decimals it needs (at least one).
std::string PriceText(int64_t millionths);
// The date as YYYYMMDD and the time as HHMMSS, as records carry them.
std::string DateDigits(const q6::platform::LocalTime& t);
std::string TimeDigits(const q6::platform::LocalTime& t);

}  // namespace q6sim
