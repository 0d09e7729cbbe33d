// The 12-character price of the futures and options records: 6 integer
// characters and 6 decimal digits with an implied decimal point; a negative
// price starts with '-' and keeps 5 integer digits. "12.5" is
// "000012500000", "-3.25" is "-00003250000".
#pragma once

#include <string>
#include <string_view>

namespace q6::orders {

enum class PriceFault {
  kNone,
  kNotNumber,  // anything but blanks, an optional '-', digits, one '.' and digits
  kTooLong,    // the integer part or the decimals do not fit their positions
};

// Writes the field into *field when the text fits. The integer part is read
// as a value, so leading zeros never make a price too long; a price is
// never cut or written across the following field.
PriceFault ImpliedDecimalPrice(std::string_view text, std::string* field);

}  // namespace q6::orders
