/*
 * Scans a decimal's sign and digits only far enough to tell whether it is above zero, without
 * turning it into a number.
 */
#include "orders/args.h"

namespace q6::orders {

bool DecimalIsPositive(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  bool nonzero = false;
  bool point = false;
  for (; i < text.size(); ++i) {
    if (text[i] == '.' && !point) {
      point = true;
    } else if (text[i] >= '0' && text[i] <= '9') {
      nonzero = nonzero || text[i] != '0';
    } else {
      break;
    }
  }
  // "-5" is false by its sign and "0.00" because no digit is nonzero; a second '.' ends the scan,
  // so "1.2.3" is read as "1.2".
  return nonzero && !negative;
}

}  // namespace q6::orders
