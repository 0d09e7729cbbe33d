/*
 * Checks BuildStockRecord, which turns StockRecordFields, a record kind and a login flag into a
 * fixed-width stock record or a refusal text. Each table case starts from LimitBuy, changes some
 * fields and passes the result to ExpectBuilt, which compares the named fields and every fixed
 * field of kStockFields, or only the refusal. The cases show how the price splits into 5 integer
 * and 4 decimal digits, how ord_type and price_type decide whether a price is sent, how side, time
 * in force and quantity are coded, and which lengths are refused.
 */
#include "orders/stock_record.h"

#include <functional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "order_fakes.h"
#include "q6/texts.h"
#include "record_expect.h"

namespace q6::orders {
namespace {

using F = StockField;

// A limit buy of 1 lot at 100.5, branch S1234 (the flow drops the 'S').
StockRecordFields LimitBuy() {
  return {"B", "1234", "1234567", "2330", "100.5", "1", "00", " ", "ROD", "000000", "     ", "0"};
}

// One table row: label names the trace, and change edits a fresh copy of LimitBuy.
struct Case {
  const char* label;
  std::function<void(StockRecordFields&)> change;
  std::vector<std::pair<F, std::string_view>> expect;  // empty when refused
  // A non-empty refusal means only the refusal text is compared.
  std::string_view refusal = {};
  // New order unless the case names kStockChange or kStockCancel.
  const StockRecordKind* kind = &kStockNewOrder;
};

TEST(StockRecord, FieldsAndRefusals) {
  testing::FakeAccounts accounts;
  // Worked prices: "100.5" gives integer "00100" and decimals "5000", the decimals padded on the
  // right to 4; "12.3456" fits exactly, while a fifth decimal or a sixth integer digit is refused.
  // A price text over 8 characters is refused for length. Market type "0", limit-up "2" and
  // ord_type "P0" send zero price, and "P4" keeps it. Sides: "F" sends function "02", side "S" and
  // sell-first "Y", and "Sx" is a plain sell. Quantities "0" and "x" both give "000000", but "-5"
  // is refused. IOC and FOK become "3" and "4".
  const std::vector<Case> cases = {
      {"limit buy", [](auto&) {},
       {{F::kFunctionCode, "01"}, {F::kBranch, "1234"}, {F::kAccount, "1234567"}, {F::kCode, "2330  "},
        {F::kOrdType, "00"}, {F::kPriceInteger, "00100"}, {F::kPriceDecimal, "5000"}, {F::kQuantity, "000001"},
        {F::kOrdSeq, "000000"}, {F::kOrdNum, "     "}, {F::kSide, "B"}, {F::kPriceType, " "},
        {F::kPreOrder, "0"}, {F::kConstant89, "00"}, {F::kLoginFlag, "1"}, {F::kRecordName, "Q6-S-ORDER"},
        {F::kSellFirst, "N"}, {F::kMarketOrder, "2"}, {F::kTimeInForce, "0"}}},
      {"four decimals", [](auto& f) { f.price = "12.3456"; },
       {{F::kPriceInteger, "00012"}, {F::kPriceDecimal, "3456"}}},
      {"five decimals", [](auto& f) { f.price = "12.34567"; }, {}, text::kOrderStockPriceBad},
      {"letter in decimals", [](auto& f) { f.price = "1.2x"; }, {}, text::kOrderPriceInputWrong},
      {"letter after integer", [](auto& f) { f.price = "12a"; }, {}, text::kOrderPriceInputWrong},
      {"six integer digits", [](auto& f) { f.price = "123456"; }, {}, text::kOrderStockPriceBad},
      {"limit longer than 8", [](auto& f) { f.price = "  1234.56"; }, {}, text::kOrderLengthWrong},
      {"market order still needs a price text", [](auto& f) { f.price_type = "0"; f.price = "99999.9999"; },
       {}, text::kOrderStockPriceBad},
      {"market order ignores price", [](auto& f) { f.price_type = "0"; f.price = "7x"; },
       {{F::kPriceInteger, "00000"}, {F::kPriceDecimal, "0000"}, {F::kPriceType, "0"}, {F::kMarketOrder, "1"}}},
      {"limit-up keeps its type", [](auto& f) { f.price_type = "2"; },
       {{F::kPriceInteger, "00000"}, {F::kPriceType, "2"}, {F::kMarketOrder, "2"}}},
      {"fixed price P0", [](auto& f) { f.ord_type = "P0"; },
       {{F::kOrdType, "P0"}, {F::kPriceInteger, "00000"}, {F::kPriceType, " "}}},
      {"P4 is priced", [](auto& f) { f.ord_type = "P4"; },
       {{F::kOrdType, "P4"}, {F::kPriceInteger, "00100"}, {F::kPriceDecimal, "5000"}}},
      {"any two-character ord_type", [](auto& f) { f.ord_type = "ZZ"; }, {{F::kOrdType, "ZZ"}}},
      {"odd lot IOC", [](auto& f) { f.ord_type = "20"; f.time_in_force = "IOC"; }, {}, text::kOrderStockOddLotBad},
      {"IOC", [](auto& f) { f.time_in_force = "IOC"; }, {{F::kTimeInForce, "3"}}},
      {"FOK", [](auto& f) { f.time_in_force = "FOK"; }, {{F::kTimeInForce, "4"}}},
      {"quantity 0", [](auto& f) { f.qty = "0"; }, {{F::kQuantity, "000000"}}},
      {"quantity without digits", [](auto& f) { f.qty = "x"; }, {{F::kQuantity, "000000"}}},
      {"negative quantity", [](auto& f) { f.qty = "-5"; }, {}, text::kOrderQtyNotPositive},
      {"sell first", [](auto& f) { f.buy_sell = "F"; },
       {{F::kFunctionCode, "02"}, {F::kSide, "S"}, {F::kSellFirst, "Y"}}},
      {"sell", [](auto& f) { f.buy_sell = "Sx"; }, {{F::kFunctionCode, "02"}, {F::kSellFirst, "N"}}},
      {"short branch", [](auto& f) { f.branch = "123"; }, {}, text::kOrderStockAccountBad},
      {"unknown account", [](auto& f) { f.account = "7777777"; }, {}, text::kOrderAccountUnknown},
      {"bad side", [](auto& f) { f.buy_sell = "X"; }, {}, text::kOrderStockSideBad},
      {"missing price", [](auto& f) { f.price = std::nullopt; }, {}, text::kOrderStockPriceBad},
      {"price not a number", [](auto& f) { f.price = " .5"; }, {}, text::kOrderStockPriceBad},
      {"ord_type length", [](auto& f) { f.ord_type = "0"; }, {}, text::kOrderStockOrdTypeBad},
      {"price_type length", [](auto& f) { f.price_type = ""; }, {}, text::kOrderStockPriceTypeBad},
      {"time in force", [](auto& f) { f.time_in_force = "GTC"; }, {}, text::kOrderStockTifBad},
      {"code too long", [](auto& f) { f.code = "1234567"; }, {}, text::kOrderStockCodeBad},
      {"quantity too long", [](auto& f) { f.qty = "1234567"; }, {}, text::kOrderStockQtyBad},
      {"ord_num length", [](auto& f) { f.ord_num = "1234"; }, {}, text::kOrderLengthWrong},
      {"change record", [](auto& f) { f.qty = "0"; f.ord_seq = "A00001"; f.ord_num = "B0002"; f.pre_order = "1x"; },
       {{F::kFunctionCode, "06"}, {F::kOrdSeq, "A00001"}, {F::kOrdNum, "B0002"}, {F::kPreOrder, "1"},
        {F::kConstant89, " 0"}, {F::kRecordName, "Q6-S-CHANG"}, {F::kSide, "B"}},
       {}, &kStockChange},
      {"cancel record of an odd lot",
       [](auto& f) { f.ord_type = "20"; f.price = "0"; f.qty = "0"; f.time_in_force = "ROD"; f.buy_sell = "S"; },
       {{F::kFunctionCode, "04"}, {F::kPriceInteger, "00000"}, {F::kRecordName, "Q6-S-CANCE"},
        {F::kMarketOrder, "2"}, {F::kTimeInForce, "0"}, {F::kSide, "S"}},
       {}, &kStockCancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Fresh fields for every row, so no row's change leaks into the next.
    StockRecordFields fields = LimitBuy();
    c.change(fields);
    // "1" is the login flag; kStockRecordWidth is the width every built record must have.
    testing::ExpectBuilt(BuildStockRecord(*c.kind, fields, "1", accounts), c.refusal, kStockRecordWidth, kStockFields,
                         c.expect);
  }
}

TEST(StockRecord, LoginFlagOtherThanOneSendsZero) {
  testing::FakeAccounts accounts;
  // Any flag other than "1", here "0", puts "0" in the login-flag field.
  Built built = BuildStockRecord(kStockNewOrder, LimitBuy(), "0", accounts);
  ASSERT_TRUE(built.ok());
  EXPECT_EQ(FieldText(built.record(), StockFieldOf(F::kLoginFlag)), "0");
}

}  // namespace
}  // namespace q6::orders
