// The futures and options records that follow the user id in the body:
// the 194-byte futures order (one contract or a calendar spread), and the
// price-change and cancel records that futures and options share, told
// apart by the product kind and a few fields.
#pragma once

#include <array>

#include "orders/record_layout.h"

namespace q6::orders {

// Width shared by the futures order record and the price-change record; both tables below are
// checked against it, while the cancel record has its own width.
inline constexpr size_t kFuturesRecordWidth = 194;

// One enumerator per entry of kFuturesFields, in the same order, so the builder can name a field;
// adding, removing or moving a field means changing the enum, the table and the array size
// together.
enum class FuturesField {
  kFunctionCode, kMarket, kBranch, kAccount, kZeros17, kKind, kCode, kCodePad, kSide, kPrice, kPriceType,
  kQuantity, kPad65, kZeros71, kTimeInForce, kOctType, kSpreadFlag, kLeg2Function, kLeg2Market, kLeg2Code,
  kLeg2Pad, kLeg2Side, kLeg2Quantity, kConstantN, kConstantF, kLoginFlag, kZeros104, kConstantC, kSourceTag,
  kPad128,
};

// Each entry gives a name, the offset, the width, then either fixed text or, when that is empty, a
// note on what the builder puts there. Offsets run on from each other up to 194: the price at 46
// takes 12 bytes, ending where the price type starts at 58.
inline constexpr std::array<Field, 30> kFuturesFields{{
    {"function code", 0, 2, {}, "\"01\" when buy_sell is 'B', else \"02\""},
    {"market", 2, 1, "F"},
    {"branch", 3, 7, {}, "7 characters"},
    {"account", 10, 7, {}, "7 characters"},
    {"zeros 17", 17, 16, "0000000000000000"},
    {"kind", 33, 1, "F"},
    {"code", 34, 5, {}, "leg-1 product code"},
    {"code pad", 39, 6, "      "},
    {"side", 45, 1, {}, "the buy_sell character"},
    {"price", 46, 12, {}, "6 integer, 6 decimal digits ('-' and 5 for a negative price); zeros unless LMT"},
    {"price type", 58, 3, {}, "price_type as given"},
    {"quantity", 61, 4, {}, "4 digits"},
    {"pad 65", 65, 6, "      "},
    {"zeros 71", 71, 6, "000000"},
    {"time in force", 77, 3, {}, "as given"},
    {"oct_type", 80, 1, {}, "as given"},
    {"spread flag", 81, 1, {}, "'2' spread, ' ' one contract"},
    {"leg-2 function", 82, 2, {}, "\"01\" spread, spaces otherwise"},
    {"leg-2 market", 84, 1, {}, "'F' spread, space otherwise"},
    {"leg-2 code", 85, 5, {}, "first 3 characters and characters 6-7 of the code; spaces otherwise"},
    {"leg-2 pad", 90, 6, "      "},
    {"leg-2 side", 96, 1, {}, "opposite of leg 1 for a spread, space otherwise"},
    {"leg-2 quantity", 97, 4, {}, "quantity for a spread, \"0000\" otherwise"},
    {"constant N", 101, 1, "N"},
    {"constant F", 102, 1, "F"},
    {"login flag", 103, 1, {}, "'1' when the login flag is \"1\", else '0'"},
    {"zeros 104", 104, 18, "000000000000000000"},
    {"constant C", 122, 1, "C"},
    {"source tag", 123, 5, "Q6API"},
    {"pad 128", 128, 66, "                                                                  "},
}};
// Fails the build when TilesRecord rejects the table for the 194-byte width, so a bad offset or
// width edit is caught at compile time.
static_assert(TilesRecord(kFuturesFields, kFuturesRecordWidth));

// The price change of a futures or options order, sent by its own frame.
enum class PriceChangeField {
  // 22 names in the order of kPriceChangeFields; keep the two in step.
  kFunctionCode, kMarket, kBranch, kAccount, kZeros17, kKind, kCode, kPad44, kPrice, kPad58, kOrdNum, kPad70,
  kOrdSeq, kConstant77, kConstant81, kZeros85, kPreOrder, kConstantF, kLoginFlag, kZeros104, kConstant116,
  kPad133,
};

// Shares the width and the market, branch, account, zeros, constant F and login-flag positions
// with the order record, but has a fixed function code "05", a 10-byte code at 34, ord_num at 65
// (5 bytes) and ord_seq at 71 (6 bytes).
inline constexpr std::array<Field, 22> kPriceChangeFields{{
    {"function code", 0, 2, "05"},
    {"market", 2, 1, "F"},
    {"branch", 3, 7, {}, "7 characters"},
    {"account", 10, 7, {}, "7 characters"},
    {"zeros 17", 17, 16, "0000000000000000"},
    {"kind", 33, 1, {}, "'F' futures, 'O' options"},
    {"code", 34, 10, {}, "futures: code up to its '/'; options: series code; left-aligned"},
    {"pad 44", 44, 2, "  "},
    {"price", 46, 12, {}, "6 integer, 6 decimal digits ('-' and 5 for a negative price)"},
    {"pad 58", 58, 7, "       "},
    {"ord_num", 65, 5, {}, "5 characters"},
    {"pad 70", 70, 1, " "},
    {"ord_seq", 71, 6, {}, "6 characters"},
    {"constant 77", 77, 4, "   0"},
    {"constant 81", 81, 4, " 000"},
    {"zeros 85", 85, 16, "0000000000000000"},
    {"pre_order", 101, 1, {}, "1 character"},
    {"constant F", 102, 1, "F"},
    {"login flag", 103, 1, {}, "'1' when the login flag is \"1\", else '0'"},
    {"zeros 104", 104, 12, "000000000000"},
    {"constant 116", 116, 17, "      C          "},
    {"pad 133", 133, 61, "                                                             "},
}};
// Same compile-time check, against the shared 194-byte width.
static_assert(TilesRecord(kPriceChangeFields, kFuturesRecordWidth));

// Ends right after the constant F at 102, so the cancel record carries no login flag, unlike the
// two 194-byte records.
inline constexpr size_t kCancelRecordWidth = 103;

// The cancel of a futures or options order.
enum class CancelField {
  // 18 names, in the order of kCancelFields.
  kFunctionCode, kBranch, kAccount, kZeros17, kKind, kCode, kCallPut, kConstant45, kPrice, kPriceType, kQuantity,
  kOrdNum, kOrdSeq, kTimeInForce, kPad80, kConstant81, kPreOrder, kConstantF,
};

// The 3-byte function code "04F" takes the place of the market byte; price, price type, quantity
// and time in force are fixed, and ord_num is 6 bytes wide where the price change gives it 5.
inline constexpr std::array<Field, 18> kCancelFields{{
    {"function code", 0, 3, "04F"},
    {"branch", 3, 7, {}, "7 characters"},
    {"account", 10, 7, {}, "7 characters"},
    {"zeros 17", 17, 16, "0000000000000000"},
    {"kind", 33, 1, {}, "'F' futures, 'O' options"},
    {"code", 34, 10, {}, "futures: 5-character code and 5 spaces; options: series code"},
    {"call/put", 44, 1, {}, "futures: space; options: 'C' call, 'P' put"},
    {"constant 45", 45, 1, "0"},
    {"price", 46, 12, "000000000000"},
    {"price type", 58, 3, "LMT"},
    {"quantity", 61, 4, "0000"},
    {"ord_num", 65, 6, {}, "5 or 6 characters, left-aligned"},
    {"ord_seq", 71, 6, {}, "6 characters"},
    {"time in force", 77, 3, "ROD"},
    {"pad 80", 80, 1, " "},
    {"constant 81", 81, 20, {}, "futures: twenty '0'; options: a space and nineteen '0'"},
    {"pre_order", 101, 1, {}, "1 character"},
    {"constant F", 102, 1, "F"},
}};
// Checked against the 103-byte cancel width.
static_assert(TilesRecord(kCancelFields, kCancelRecordWidth));

}  // namespace q6::orders
