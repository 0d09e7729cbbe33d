// The 116-byte options order record that follows the user id in the body:
// one series, or a two-leg combination whose second leg fills 81-101.
#pragma once

#include <array>

#include "orders/record_layout.h"

namespace q6::orders {

// Ends after the zeros at 104; unlike the futures record there is no separate market byte, the 'F'
// riding in the 3-byte function code.
inline constexpr size_t kOptionsRecordWidth = 116;

// 24 names in the order of kOptionsFields; keep both in step.
enum class OptionsField {
  kFunctionCode, kBranch, kAccount, kZeros17, kKind, kCode, kCallPut, kSide, kPrice, kPriceType, kQuantity,
  kConstant65, kTimeInForce, kOctType, kComboCode, kLeg2Function, kLeg2Code, kLeg2CallPut, kLeg2Side,
  kLeg2Quantity, kConstant101, kConstantF, kLoginFlag, kZeros104,
};

// A one-series order fills the leg-2 area from 81 to 100 with '0' characters (combination code
// '0', "000", ten '0', '0', '0', "0000") rather than blanks.
inline constexpr std::array<Field, 24> kOptionsFields{{
    {"function code", 0, 3, {}, "\"01F\" when buy_sell is \"B\", else \"02F\""},
    {"branch", 3, 7, {}, "7 characters"},
    {"account", 10, 7, {}, "7 characters"},
    {"zeros 17", 17, 16, "0000000000000000"},
    {"kind", 33, 1, "O"},
    {"code", 34, 10, {}, "series code"},
    {"call/put", 44, 1, {}, "'C' month letter A-L, 'P' M-X"},
    {"side", 45, 1, {}, "'B' or 'S'"},
    {"price", 46, 12, {}, "limit: 6 integer, 6 decimal digits ('-' and 5 when negative); else zeros"},
    {"price type", 58, 3, {}, "\"LMT\" limit, \"MKT\" any other price_type"},
    {"quantity", 61, 4, {}, "4 digits"},
    {"constant 65", 65, 12, "      000000"},
    {"time in force", 77, 3, {}, "as given"},
    {"oct_type", 80, 1, {}, "as given"},
    {"combination code", 81, 1, {}, "'1'-'5' combination, '0' one series"},
    {"leg-2 function", 82, 3, {}, "\"01O\" combination, \"000\" one series"},
    {"leg-2 code", 85, 10, {}, "code2, or ten '0'"},
    {"leg-2 call/put", 95, 1, {}, "'C' or 'P' of code2, or '0'"},
    {"leg-2 side", 96, 1, {}, "buy_sell2, or '0'"},
    {"leg-2 quantity", 97, 4, {}, "the quantity again, or \"0000\""},
    {"constant 101", 101, 1, "0"},
    {"constant F", 102, 1, "F"},
    {"login flag", 103, 1, {}, "'1' when the login flag is \"1\", else '0'"},
    {"zeros 104", 104, 12, "000000000000"},
}};
// Compile-time TilesRecord check against the 116-byte width.
static_assert(TilesRecord(kOptionsFields, kOptionsRecordWidth));

}  // namespace q6::orders
