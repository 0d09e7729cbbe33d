// The 156-byte stock record: new orders, price changes and cancels share one
// layout and differ only in the values of a few fields (StockRecordKind).
#pragma once

#include <array>
#include <string_view>

#include "orders/record_layout.h"

namespace q6::orders {

// The row widths of kStockFields must add up to this; the static_assert below checks it at compile
// time.
inline constexpr size_t kStockRecordWidth = 156;

// Each enumerator's value is its row index in kStockFields, so the enum and the table must list
// fields in the same order. A new field goes in at the same place in both.
enum class StockField {
  kFunctionCode,
  kMarket,
  kBranch,
  kBranchPad,
  kAccount,
  kZeros17,
  kCode,
  kOrdType,
  kPriceMarket,
  kPriceInteger,
  kPriceDecimal,
  kQuantity,
  kOrdSeq,
  kOrdNum,
  kSide,
  kPriceType,
  kZeros70,
  kPreOrder,
  kConstant152,
  kConstant89,
  kLoginFlag,
  kRecordName,
  kPad102,
  kSellFirst,
  kZeros109,
  kZeros124,
  kZeros139,
  kMarketOrder,
  kTimeInForce,
};

// Offsets run contiguously from 0 to 156. A fixed row carries text of exactly its width; the rule
// text of a filled row only describes the field and is never written.
inline constexpr std::array<Field, 29> kStockFields{{
    {"function code", 0, 2, {}, "\"01\" buy, \"02\" sell; \"06\" change, \"04\" cancel"},
    {"market", 2, 1, "S"},
    {"branch", 3, 4, {}, "4 characters, a leading 'S' dropped"},
    {"branch pad", 7, 3, "   "},
    {"account", 10, 7, {}, "7 characters"},
    {"zeros 17", 17, 16, "0000000000000000"},
    {"code", 33, 6, {}, "left-aligned, spaces after"},
    {"ord_type", 39, 2, {}, "2 characters as given"},
    {"price market", 41, 1, "S"},
    {"price integer", 42, 5, {}, "5 digits, leading zeros"},
    {"price decimal", 47, 4, {}, "4 digits"},
    {"quantity", 51, 6, {}, "6 digits, leading zeros"},
    {"ord_seq", 57, 6, {}, "\"000000\" for new orders"},
    {"ord_num", 63, 5, {}, "five spaces for new orders"},
    {"side", 68, 1, {}, "'B' buy, else 'S'"},
    {"price type", 69, 1, {}, "as chosen with the price"},
    {"zeros 70", 70, 15, "000000000000000"},
    {"pre_order", 85, 1, {}, "'0' for new orders"},
    {"constant 152", 86, 3, "152"},
    {"constant 89", 89, 2, {}, "\"00\" new order, \" 0\" change and cancel"},
    {"login flag", 91, 1, {}, "'1' when the login flag is \"1\", else '0'"},
    {"record name", 92, 10, {}, "Q6-S-ORDER, Q6-S-CHANG, Q6-S-CANCE"},
    {"pad 102", 102, 6, "      "},
    {"sell first", 108, 1, {}, "'Y' when buy_sell is 'F', else 'N'"},
    {"zeros 109", 109, 15, "000000000000000"},
    {"zeros 124", 124, 15, "000000000000000"},
    {"zeros 139", 139, 15, "000000000000000"},
    {"market order", 154, 1, {}, "'1' market, else '2'"},
    {"time in force", 155, 1, {}, "'0' ROD, '3' IOC, '4' FOK"},
}};
// Compilation fails if a row leaves a gap or overlap, has zero width or a fixed text of the wrong
// length, or if the widths do not total 156.
static_assert(TilesRecord(kStockFields, kStockRecordWidth));

// Indexes by the enumerator's value, which relies on the enum and the table keeping the same
// order.
inline const Field& StockFieldOf(StockField id) { return kStockFields[static_cast<size_t>(id)]; }

// The values that tell the three stock records apart.
struct StockRecordKind {
  std::string_view buy_code;   // function code for buy_sell 'B'
  std::string_view sell_code;  // function code otherwise
  // Written into the two-character constant 89 field; a longer value would overflow and refuse the
  // record.
  std::string_view constant89;
  // Each record name is 10 characters, exactly the width of the record name field.
  std::string_view record_name;
};

// New orders choose "01" or "02" by side. The change and cancel kinds use one code for both sides,
// so for them buy_sell still sets the side field but not the function code.
inline constexpr StockRecordKind kStockNewOrder{"01", "02", "00", "Q6-S-ORDER"};
inline constexpr StockRecordKind kStockChange{"06", "06", " 0", "Q6-S-CHANG"};
inline constexpr StockRecordKind kStockCancel{"04", "04", " 0", "Q6-S-CANCE"};

}  // namespace q6::orders
