// The conversions that turn one fixed-position field of a report or an
// acknowledgement into the text handed to the client program. Pure functions
// over the field's bytes; every result is at most the field's width.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace q6::reports {

// How many characters an integer field is read over, whatever its width
// (a futures acknowledgement's 4-wide quantity is read over 6).
inline constexpr size_t kIntegerDigits = 6;

// The field's characters up to a zero byte, trailing spaces removed.
std::string TextField(std::string_view field);

// Within the first 10 characters: leading spaces, an optional '-', more
// spaces, then digits up to the first other character. The value divided
// by divisor, "%.4f", cut to the field's width, trailing spaces removed.
// No digits reads as 0.
std::string PriceField(std::string_view field, int divisor);

// The leading decimal digits of `digits` (a space first reads as 0) as
// "%d", cut to width characters.
std::string IntegerField(std::string_view digits, size_t width);

// A price sent with an implied point: leading spaces skipped, an optional
// '-', the digits before position 5, a '.', one '.' of the field skipped,
// then at most 4 digits; cut to the field's width.
std::string DecimalField(std::string_view field);

}  // namespace q6::reports
