/*
 * Reads and writes fixed-width record fields. It covers digit checks and values, right trimming,
 * blank-padded writes cut to the field, and the zero-padded numbers, prices, dates and times.
 */
#include "sim/records/record_field.h"

#include <cstdio>
#include <cstdlib>

#include "platform/codepage.h"

namespace q6sim {

bool AllDigits(std::string_view s) {
  // An empty field is not all digits, so DigitsValue of an empty field is none, while AllOf of an
  // empty field is true.
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

bool AllOf(std::string_view s, char c) { return s.find_first_not_of(c) == std::string_view::npos; }

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

std::optional<int64_t> DigitsValue(std::string_view s) {
  if (!AllDigits(s)) return std::nullopt;
  int64_t v = 0;
  for (char c : s) v = v * 10 + (c - '0');
  return v;
}

void Put(std::string* out, Field field, std::string_view value) {
  // Longer values are cut to the field, and shorter ones are padded with blanks. out should
  // already reach offset + width, or its length changes.
  std::string text(value.substr(0, field.width));
  text.resize(field.width, ' ');
  out->replace(field.offset, field.width, text);
}

std::string ZeroPadded(int64_t value, size_t width) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  // The sign is dropped and only the last width digits are kept: 42 at width 5 gives "00042", and
  // 123456 at width 4 gives "3456".
  return digits.substr(digits.size() - width);
}

std::string PriceText(int64_t millionths) {
  const bool negative = millionths < 0;
  int64_t v = negative ? -millionths : millionths;
  std::string decimals = ZeroPadded(v % 1000000, 6);
  while (decimals.size() > 1 && decimals.back() == '0') decimals.pop_back();
  return (negative ? "-" : "") + std::to_string(v / 1000000) + "." + decimals;
}

std::string DateDigits(const q6::platform::LocalTime& t) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02d%02d", t.year, t.month, t.day);
  return text;
}

std::string TimeDigits(const q6::platform::LocalTime& t) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d%02d%02d", t.hour, t.minute, t.second);
  return text;
}

}  // namespace q6sim

namespace q6sim {

void PutText(std::string* out, Field field, std::string_view cp950) {
  size_t i = 0;
  while (i < cp950.size()) {
    size_t width = q6::platform::IsCp950LeadByte(static_cast<unsigned char>(cp950[i])) ? 2 : 1;
    // A lead byte counts its trail byte too, so a two-byte character that would cross the field
    // end is left out whole. Example: a width of 5 with three such characters takes 4 bytes plus
    // one blank.
    if (i + width > field.width) break;
    i += width;
  }
  Put(out, field, cp950.substr(0, i));
}

}  // namespace q6sim
