/*
 * Turns fixed-width report fields into display text. Text fields end at the first NUL with their
 * trailing blanks dropped. Prices are scaled by a divisor to four decimals, integers come from
 * leading digits, and decimals are rebuilt with a point. Every result is cut to its field's width.
 */
#include "reports/field_conversions.h"

#include <cstdint>
#include <cstdio>

namespace q6::reports {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string CutTo(std::string text, size_t width) {
  if (text.size() > width) text.resize(width);
  return text;
}

std::string TrimTrailingSpaces(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

std::string TextField(std::string_view field) {
  return TrimTrailingSpaces(std::string(field.substr(0, field.find('\0'))));
}

std::string PriceField(std::string_view field, int divisor) {
  static constexpr size_t kNumberSpan = 10;
  // Only the first 10 characters are parsed. Example: "  -12345" with divisor 100 becomes
  // "-123.4500", which is cut to the field's 8 characters as "-123.450".
  std::string_view span = field.substr(0, kNumberSpan);
  size_t i = 0;
  while (i < span.size() && span[i] == ' ') ++i;
  bool negative = i < span.size() && span[i] == '-';
  if (negative) ++i;
  while (i < span.size() && span[i] == ' ') ++i;
  int64_t value = 0;  // at most 10 digits: no overflow
  for (; i < span.size() && IsDigit(span[i]); ++i) value = value * 10 + (span[i] - '0');
  if (negative) value = -value;
  char text[64];
  std::snprintf(text, sizeof text, "%.4f", static_cast<double>(value) / divisor);
  return TrimTrailingSpaces(CutTo(text, field.size()));
}

std::string IntegerField(std::string_view digits, size_t width) {
  int value = 0;
  // Parsing stops at the first non-digit or after kIntegerDigits digits. A field with no leading
  // digit gives "0".
  for (size_t i = 0; i < digits.size() && i < kIntegerDigits && IsDigit(digits[i]); ++i) {
    value = value * 10 + (digits[i] - '0');
  }
  return CutTo(std::to_string(value), width);
}

std::string DecimalField(std::string_view field) {
  static constexpr size_t kPointPosition = 5;
  static constexpr size_t kFractionDigits = 4;
  std::string out;
  size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  if (i < field.size() && field[i] == '-') out += field[i++];
  while (i < field.size() && i < kPointPosition && IsDigit(field[i])) out += field[i++];
  out += '.';
  if (i < field.size() && field[i] == '.') ++i;
  for (size_t n = 0; n < kFractionDigits && i < field.size() && IsDigit(field[i]); ++n) out += field[i++];
  return CutTo(out, field.size());
}

}  // namespace q6::reports
