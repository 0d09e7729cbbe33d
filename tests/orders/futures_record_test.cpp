/*
 * Tests the futures order record builder and the price change and cancel record builders. Each
 * case starts from a fixed field set, applies one change and names either the refusal text it
 * expects or only the record fields it checks. ExpectBuilt compares the built record against the
 * record width and field layout table given to it. Every row runs under SCOPED_TRACE so a failure
 * names its label. The account cases rely on FakeAccounts accepting "7654321" and refusing
 * "1111111".
 */
#include "orders/futures_record.h"

#include <functional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "order_fakes.h"
#include "orders/change_cancel_record.h"
#include "q6/texts.h"
#include "record_expect.h"

namespace q6::orders {
namespace {

using F = FuturesField;

// The base futures order: a buy of 2 contracts at limit 12.5, ROD. The tests expect 12.5 to become
// "000012500000", six integer digits then six decimal digits, and the quantity 2 to become "0002".
FuturesOrderFields LimitBuy() { return {"B", "F000000", "7654321", "TXFA6", "12.5", "2", "LMT", "ROD", "0"}; }

// A price change or cancel case: the market and the caller's fields, then
// the refusal or the fields the record must hold.
template <class Fields, class Id>
struct MarketCase {
  // Traced by SCOPED_TRACE so a failing row can be found.
  const char* label;
  // Selects the futures or options rules, which differ in code length and in refusal texts.
  Market market;
  Fields fields;
  // Only the listed fields are checked, so a row names just what its case changes.
  std::vector<std::pair<Id, std::string_view>> expect;
  // Empty means the build must succeed; otherwise the build must fail with exactly this text.
  std::string_view refusal = {};
};

// A spread code "TXFA6/B6" splits into leg 1 "TXFA6" and leg 2 "TXFB6", with the two characters
// after the slash taking the place of the last two. Leg 2 gets the opposite side and the same
// quantity. A negative price keeps its sign in the first of the 12 places, so "-3.25" becomes
// "-00003250000" and "-123456" no longer fits. Leading zeros are dropped before the integer digits
// are counted, so "0000012" passes where "1234567" fails. A limit price of 0 is refused, but a
// spread at 0 is accepted.
TEST(FuturesRecord, FieldsAndRefusals) {
  struct Case {
    const char* label;
    // Applied to a fresh copy of LimitBuy; an empty lambda leaves the base order as it is.
    std::function<void(FuturesOrderFields&)> change;
    std::vector<std::pair<F, std::string_view>> expect;
    std::string_view refusal = {};
  };
  const std::vector<Case> cases = {
      {"one contract", [](auto&) {},
       {{F::kFunctionCode, "01"}, {F::kBranch, "F000000"}, {F::kAccount, "7654321"}, {F::kCode, "TXFA6"},
        {F::kSide, "B"}, {F::kPrice, "000012500000"}, {F::kPriceType, "LMT"}, {F::kQuantity, "0002"},
        {F::kTimeInForce, "ROD"}, {F::kOctType, "0"}, {F::kSpreadFlag, " "}, {F::kLeg2Function, "  "},
        {F::kLeg2Market, " "}, {F::kLeg2Code, "     "}, {F::kLeg2Side, " "}, {F::kLeg2Quantity, "0000"},
        {F::kLoginFlag, "1"}}},
      {"spread", [](auto& f) { f.code = "TXFA6/B6"; },
       {{F::kCode, "TXFA6"}, {F::kSpreadFlag, "2"}, {F::kLeg2Function, "01"}, {F::kLeg2Market, "F"},
        {F::kLeg2Code, "TXFB6"}, {F::kLeg2Side, "S"}, {F::kLeg2Quantity, "0002"}}},
      {"spread at price 0", [](auto& f) { f.code = "TXFA6/B6"; f.price = "0"; }, {{F::kPrice, "000000000000"}}},
      {"negative price on a spread", [](auto& f) { f.code = "TXFA6/B6"; f.price = "-3.25"; },
       {{F::kPrice, "-00003250000"}}},
      {"market IOC", [](auto& f) { f.price_type = "MKT"; f.time_in_force = "IOC"; f.price = "x"; },
       {{F::kPrice, "000000000000"}, {F::kPriceType, "MKT"}}},
      {"other price type passes", [](auto& f) { f.price_type = "ABC"; }, {{F::kPriceType, "ABC"}, {F::kPrice, "000000000000"}}},
      {"any side sells", [](auto& f) { f.buy_sell = "X"; }, {{F::kFunctionCode, "02"}, {F::kSide, "X"}}},
      {"largest integer part", [](auto& f) { f.price = "999999.999999"; }, {{F::kPrice, "999999999999"}}},
      {"leading zeros do not count", [](auto& f) { f.price = "0000012"; }, {{F::kPrice, "000012000000"}}},
      {"integer part too long", [](auto& f) { f.price = "1234567"; }, {}, text::kOrderFuturePriceWrong},
      {"negative integer part too long", [](auto& f) { f.code = "TXFA6/B6"; f.price = "-123456"; },
       {}, text::kOrderFuturePriceWrong},
      {"seven decimals", [](auto& f) { f.price = "1.1234567"; }, {}, text::kOrderFuturePriceWrong},
      {"not a number", [](auto& f) { f.price = "12.5x"; }, {}, text::kOrderFuturePriceWrong},
      {"limit price 0", [](auto& f) { f.price = "0"; }, {}, text::kOrderFuturePriceWrong},
      {"market ROD", [](auto& f) { f.price_type = "MKP"; }, {}, text::kOrderMarketNoRod},
      {"quantity 0", [](auto& f) { f.qty = "0"; }, {}, text::kOrderQtyNotPositive},
      {"quantity 1000", [](auto& f) { f.qty = "1000"; }, {}, text::kOrderLengthWrong},
      {"missing oct_type", [](auto& f) { f.oct_type = std::nullopt; }, {}, text::kOrderLengthWrong},
      {"code too long", [](auto& f) { f.code = "TXFA6/B6xyz"; }, {}, text::kOrderProductInvalid},
      {"short spread", [](auto& f) { f.code = "TXF/B6"; }, {}, text::kOrderSpreadNameWrong},
      {"slash out of place", [](auto& f) { f.code = "TXFA/6B6"; }, {}, text::kOrderSpreadNameWrong},
      {"six-character contract", [](auto& f) { f.code = "TXFA6X"; }, {}, text::kOrderProductNameWrong},
      {"unknown account", [](auto& f) { f.account = "1111111"; }, {}, text::kOrderAccountUnknown},
  };
  testing::FakeAccounts accounts;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A new copy each time, so one row's change never carries into the next.
    FuturesOrderFields fields = LimitBuy();
    c.change(fields);
    // Login flag "1" is passed here, which is why the first row expects kLoginFlag to be "1".
    testing::ExpectBuilt(BuildFuturesOrderRecord(fields, "1", accounts), c.refusal, kFuturesRecordWidth, kFuturesFields,
                         c.expect);
  }
}

// PriceChangeFields hold, in order, ord_seq, ord_num, branch, account, code, price and pre-order.
// A futures spread code keeps only its first leg, padded to 10 characters. Options price errors
// use their own texts instead of kOrderFuturePriceWrong. The check order also differs by market:
// with a short branch, a bad futures code still gives the product refusal, while options report
// the length first.
TEST(FuturesRecord, PriceChange) {
  using C = PriceChangeField;
  const std::vector<MarketCase<PriceChangeFields, C>> cases = {
      {"futures spread code", Market::kFutures, {"000123", "A0001", "F000000", "7654321", "TXFA6/B6", "12.5", "1"},
       {{C::kKind, "F"}, {C::kCode, "TXFA6     "}, {C::kPrice, "000012500000"}, {C::kOrdNum, "A0001"},
        {C::kOrdSeq, "000123"}, {C::kPreOrder, "1"}, {C::kLoginFlag, "0"}}},
      {"negative price", Market::kFutures, {"000123", "A0001", "F000000", "7654321", "TXFA6", "-3.5", "0"},
       {{C::kPrice, "-00003500000"}}},
      {"options", Market::kOptions, {"000123", "A0001", "F000000", "7654321", "TXO18000C6", "5", "0"},
       {{C::kKind, "O"}, {C::kCode, "TXO18000C6"}, {C::kPrice, "000005000000"}}},
      {"futures price too long", Market::kFutures, {"000123", "A0001", "F000000", "7654321", "TXFA6", "1234567", "0"},
       {}, text::kOrderFuturePriceWrong},
      {"options price too long", Market::kOptions,
       {"000123", "A0001", "F000000", "7654321", "TXO18000C6", "-123456", "0"}, {}, text::kOrderPriceLengthWrong},
      {"options price not a number", Market::kOptions,
       {"000123", "A0001", "F000000", "7654321", "TXO18000C6", "1.2x", "0"}, {}, text::kOrderPriceInputWrong},
      {"short ord_seq", Market::kFutures, {"00012", "A0001", "F000000", "7654321", "TXFA6", "1", "0"},
       {}, text::kOrderLengthWrong},
      {"long ord_num", Market::kOptions, {"000123", "A00012", "F000000", "7654321", "TXO18000C6", "1", "0"},
       {}, text::kOrderLengthWrong},
      {"futures code before lengths", Market::kFutures,
       {"000123", "A0001", "F00000", "7654321", "TXFA6/B6xyz", "1", "0"}, {}, text::kOrderProductInvalid},
      {"options lengths before code", Market::kOptions, {"000123", "A0001", "F00000", "7654321", "TXO", "1", "0"},
       {}, text::kOrderLengthWrong},
      {"options code", Market::kOptions, {"000123", "A0001", "F000000", "7654321", "TXO18000C", "1", "0"},
       {}, text::kOrderProductInvalid},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Login flag "0" is passed here and is expected back in kLoginFlag.
    testing::ExpectBuilt(BuildPriceChangeRecord(c.market, c.fields, "0"), c.refusal, kFuturesRecordWidth,
                         kPriceChangeFields, c.expect);
  }
}

// A 5-character ord_num is padded to 6 and a 4-character one is refused. The options call/put
// comes from the code's month letter: C gives "C", O gives "P", and Z is refused. Futures carry a
// blank there. kConstant81 is 20 zeros for futures but a blank followed by 19 zeros for options.
// Pre-order must be one character.
TEST(FuturesRecord, Cancel) {
  using C = CancelField;
  const std::vector<MarketCase<CancelFields, C>> cases = {
      {"futures, 5-character ord_num", Market::kFutures, {"F000000", "7654321", "TXFA6", "000123", "A0001", "x", "1"},
       {{C::kKind, "F"}, {C::kCode, "TXFA6     "}, {C::kCallPut, " "}, {C::kOrdNum, "A0001 "},
        {C::kOrdSeq, "000123"}, {C::kConstant81, "00000000000000000000"}, {C::kPreOrder, "1"}}},
      {"futures, 6-character ord_num", Market::kFutures, {"F000000", "7654321", "TXFA6", "000123", "A00012", "", "0"},
       {{C::kOrdNum, "A00012"}}},
      {"option call", Market::kOptions, {"F000000", "7654321", "TXO18000C6", "000123", "A0001", "", "0"},
       {{C::kKind, "O"}, {C::kCode, "TXO18000C6"}, {C::kCallPut, "C"}, {C::kConstant81, " 0000000000000000000"}}},
      {"option put", Market::kOptions, {"F000000", "7654321", "TXO18000O6", "000123", "A0001", "", "0"},
       {{C::kCallPut, "P"}}},
      {"option month letter Z", Market::kOptions, {"F000000", "7654321", "TXO18000Z6", "000123", "A0001", "", "0"},
       {}, text::kOrderProductInvalid},
      {"futures code of 6", Market::kFutures, {"F000000", "7654321", "TXFA6X", "000123", "A0001", "", "0"},
       {}, text::kOrderProductInvalid},
      {"short ord_seq", Market::kFutures, {"F000000", "7654321", "TXFA6", "00012", "A0001", "", "0"},
       {}, text::kOrderLengthWrong},
      {"short ord_num", Market::kOptions, {"F000000", "7654321", "TXO18000C6", "000123", "A001", "", "0"},
       {}, text::kOrderLengthWrong},
      {"long pre_order", Market::kFutures, {"F000000", "7654321", "TXFA6", "000123", "A0001", "", "01"},
       {}, text::kOrderLengthWrong},
      {"unknown account", Market::kFutures, {"F000000", "1111111", "TXFA6", "000123", "A0001", "", "0"},
       {}, text::kOrderAccountUnknown},
  };
  testing::FakeAccounts accounts;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    testing::ExpectBuilt(BuildCancelRecord(c.market, c.fields, accounts), c.refusal, kCancelRecordWidth, kCancelFields,
                         c.expect);
  }
}

}  // namespace
}  // namespace q6::orders
