// A stock (149 bytes) and a futures (184 bytes) order acknowledgement
// written out piece by piece at the offsets their fields are described
// with: the parsers' and the echo converters' golden input.
#pragma once

#include <string>

#include "support/golden.h"

namespace q6::testing {

inline std::string GoldenStockAck() {
  return Golden(149, {{0, "01"}, {2, "SORDER01"}, {10, "ACCT777"}, {17, "2330  "}, {23, "001234500"}, {32, "000150"},
                      {38, "ORD004"}, {44, Blanks(16)}, {60, "093015"}, {66, "BR001"}, {71, Blanks(9)}, {80, "S"},
                      {81, "XY"}, {83, " "}, {84, "E"}, {85, "OK"}, {87, "accepted" + Blanks(52)}, {147, " "},
                      {148, "W"}});
}

inline std::string GoldenFuturesAck() {
  return Golden(184, {{0, "02"}, {2, "FORDER02"}, {10, "7654321"}, {17, " "}, {18, "TXFA6     "}, {28, " "},
                      {29, "B"}, {30, "TXF202612   "}, {42, "LMT"}, {45, "0003"}, {49, "B12345"}, {55, "ORD005"},
                      {61, "ROD"}, {64, Blanks(49)}, {113, "101530"}, {119, " "}, {120, "0000"},
                      {124, "filled" + Blanks(54)}});
}

}  // namespace q6::testing
