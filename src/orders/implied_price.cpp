/*
 * Parses price text into the 12-character implied-decimal field: skips leading blanks, takes an
 * optional '-', the integer digits and, after a '.', the decimal digits, then zero-pads the
 * integer on the left and the decimals on the right. *field is written only when the result is
 * kNone.
 */
#include "orders/implied_price.h"

namespace q6::orders {
namespace {

constexpr size_t kIntegerPositions = 6;
constexpr size_t kDecimalPositions = 6;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view TakeDigits(std::string_view* text) {
  size_t n = 0;
  while (n < text->size() && IsDigit((*text)[n])) ++n;
  std::string_view digits = text->substr(0, n);
  text->remove_prefix(n);
  return digits;
}

}  // namespace

PriceFault ImpliedDecimalPrice(std::string_view text, std::string* field) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  std::string_view integer = TakeDigits(&text);
  std::string_view decimals;
  if (!text.empty() && text.front() == '.') {
    text.remove_prefix(1);
    decimals = TakeDigits(&text);
  }
  // Anything left over, trailing blanks included, makes the text not a number; empty or all-blank
  // text passes and yields twelve zeros.
  if (!text.empty()) return PriceFault::kNotNumber;
  while (!integer.empty() && integer.front() == '0') integer.remove_prefix(1);
  // The '-' takes one integer position: "-12345.6" fits as "-12345600000", while "-123456" has 6
  // digits for 5 positions and is kTooLong.
  size_t integer_positions = kIntegerPositions - (negative ? 1 : 0);
  if (integer.size() > integer_positions || decimals.size() > kDecimalPositions) return PriceFault::kTooLong;
  std::string out = negative ? "-" : "";
  out.append(integer_positions - integer.size(), '0');
  out += integer;
  out += decimals;
  out.append(kDecimalPositions - decimals.size(), '0');
  *field = out;
  return PriceFault::kNone;
}

}  // namespace q6::orders
