// Prices as fixed-point decimals (millionths), never binary floating point:
// what is sent is exactly the decimal text the caller gave.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace q6 {

// Holds a price as a signed count of millionths in an int64_t, so arithmetic and comparison are
// exact integer operations on units_.
class Price {
 public:
  static constexpr int kDecimals = 6;
  // One whole price is kScale units, which is ten to the power kDecimals.
  static constexpr int64_t kScale = 1000000;

  constexpr Price() = default;
  // A whole price: Price(600).
  constexpr explicit Price(int whole) : units_(static_cast<int64_t>(whole) * kScale) {}
#if defined(__cpp_exceptions)
  // A decimal text: Price("100.5"), Price("-3.25"). Throws
  // std::invalid_argument when it is none (see parse).
  explicit Price(std::string_view text) {
    // The constructor defers all checking to parse and only copies its units.
    std::optional<Price> p = parse(text);
    if (!p) throw std::invalid_argument("q6::Price: not a decimal price: " + std::string(text));
    units_ = p->units_;
  }
  explicit Price(const char* text) : Price(std::string_view(text)) {}
#endif

  // Takes raw millionths with no range check, so from_units(1500000) is 1.5.
  static constexpr Price from_units(int64_t millionths) {
    Price p;
    p.units_ = millionths;
    return p;
  }

  // An optional '-', digits, optionally '.' and at most six more digits;
  // leading and trailing blanks are allowed. Anything else: nullopt.
  static std::optional<Price> parse(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // A leading '+' is accepted and skipped; only '-' makes the result negative.
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
      negative = text.front() == '-';
      text.remove_prefix(1);
    }
    int64_t whole = 0;
    int64_t fraction = 0;
    int integer_digits = 0;
    int decimals = 0;
    size_t i = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++integer_digits) {
      // Checked before each new digit so that whole * kScale below cannot overflow int64_t; with
      // kScale at one million, the integer part stays under about 9.2 trillion.
      if (whole > (INT64_MAX / kScale) / 10) return std::nullopt;
      whole = whole * 10 + (text[i] - '0');
    }
    if (i < text.size() && text[i] == '.') {
      for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++decimals) {
        // A seventh decimal digit is refused rather than rounded: "1.2345678" gives nullopt.
        if (decimals == kDecimals) return std::nullopt;
        fraction = fraction * 10 + (text[i] - '0');
      }
    }
    // Trailing text, or a sign or "." with no digits, gives nullopt; "5." and ".5" both pass.
    if (i != text.size() || integer_digits + decimals == 0) return std::nullopt;
    // Right-pads the fraction to six digits: "100.5" has fraction 5 and one decimal, becoming
    // 500000, so units are 100500000.
    for (int d = decimals; d < kDecimals; ++d) fraction *= 10;
    int64_t units = whole * kScale + fraction;
    return from_units(negative ? -units : units);
  }

  constexpr int64_t units() const { return units_; }
  constexpr bool positive() const { return units_ > 0; }

  // The shortest decimal text: "100.5", "600", "-3.25".
  std::string text() const {
    const int64_t magnitude = units_ < 0 ? -units_ : units_;
    std::string out = (units_ < 0 ? "-" : "") + std::to_string(magnitude / kScale);
    int64_t fraction = magnitude % kScale;
    if (fraction != 0) {
      // Adding kScale keeps the leading zeros: fraction 5000 becomes "1005000", then "005000",
      // then "005" after trailing zeros are dropped.
      std::string digits = std::to_string(fraction + kScale).substr(1);
      while (!digits.empty() && digits.back() == '0') digits.pop_back();
      out += "." + digits;
    }
    return out;
  }

  // Every comparison works directly on units_, so "100.50" and "100.5" compare equal.
  friend constexpr bool operator==(Price a, Price b) { return a.units_ == b.units_; }
  friend constexpr bool operator!=(Price a, Price b) { return a.units_ != b.units_; }
  friend constexpr bool operator<(Price a, Price b) { return a.units_ < b.units_; }
  friend constexpr bool operator>(Price a, Price b) { return a.units_ > b.units_; }
  friend constexpr bool operator<=(Price a, Price b) { return a.units_ <= b.units_; }
  friend constexpr bool operator>=(Price a, Price b) { return a.units_ >= b.units_; }
  friend std::ostream& operator<<(std::ostream& out, Price p) { return out << p.text(); }

 private:
  int64_t units_ = 0;
};

}  // namespace q6
