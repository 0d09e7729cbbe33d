/*
 * Tests how a pair of option legs is classified into a combination code or a refusal text, then
 * checks the options order record builder's fields and refusals. The record cases follow the same
 * pattern as the futures tests: one change to a base order, then the expected fields or the
 * expected refusal. The final test covers a second leg whose month letter is not accepted. There
 * the refusal must still begin with the combination text.
 */
#include "orders/options_record.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "order_fakes.h"
#include "orders/option_combination.h"
#include "q6/texts.h"
#include "record_expect.h"

namespace q6::orders {
namespace {

using F = OptionsField;

// The refusal text for the attributes given as 1 (same) or 0 (other), and
// the product part.
std::string Refusal(bool side, bool settlement, bool kind, bool strike, const char* product) {
  // Concatenates the no-combination text, one same-or-other piece for each of the four attributes,
  // and then the product piece. Callers pass 1 or 0 for each attribute.
  std::string out = text::kOrderComboNone;
  out += side ? text::kOrderComboSameSide : text::kOrderComboOtherSide;
  out += settlement ? text::kOrderComboSameSettlement : text::kOrderComboOtherSettlement;
  out += kind ? text::kOrderComboSameKind : text::kOrderComboOtherKind;
  out += strike ? text::kOrderComboSameStrike : text::kOrderComboOtherStrike;
  return out + product;
}

// The expected codes are: other strike gives '1', other month or year at the same strike gives
// '2', and a call and a put at the same strike give '3' when both sides match or '5' when they
// differ. A call and a put at another strike with the same side give '4'. C and O count as one
// month. TX1 and TXO are paired as one family: a month difference gives '2', while identical legs
// across them get the kOrderComboWeekMonth refusal.
TEST(OptionCombination, LegPairsToCodeOrRefusal) {
  struct Case {
    const char* code1;
    char side1;
    const char* code2;
    char side2;
    // The combination character '1' to '5'; 0 marks a row that expects a refusal, which the test
    // checks as false.
    char code;  // 0 when refused
    std::string refusal = {};
  };
  const std::vector<Case> cases = {
      {"TXO18000A6", 'B', "TXO18100A6", 'S', '1'},  // vertical: other strike
      {"TXO18000A6", 'B', "TXO18000B6", 'S', '2'},  // calendar: other month
      {"TXO18000A6", 'B', "TXO18000A7", 'S', '2'},  // calendar: other year
      {"ABC18000A6", 'B', "ABC18000B6", 'S', '2'},  // calendar outside the family
      {"TXO18000C6", 'B', "TXO18000O6", 'B', '3'},  // straddle: C and O are one month
      {"TXO18000C6", 'B', "TXO18100O6", 'B', '4'},  // strangle
      {"TXO18000C6", 'B', "TXO18000O6", 'S', '5'},  // conversion
      {"TX118000M6", 'B', "TXO18000N6", 'S', '2'},  // family members, both puts
      {"TXO18000A6", 'B', "TXO18000A6", 'S', '2'},  // one family product, one settlement
      {"TXO18000A6", 'B', "TXO18000A6", 'B', 0, Refusal(1, 1, 1, 1, text::kOrderComboSameProduct)},
      {"TX118000A6", 'B', "TXO18000A6", 'B', 0, Refusal(1, 1, 1, 1, text::kOrderComboWeekMonth)},
      {"ABC18000A6", 'B', "ABC18000A6", 'B', 0, Refusal(1, 1, 1, 1, text::kOrderComboOtherProduct)},
      {"ABC18000A6", 'B', "ABD18100N7", 'S', 0, Refusal(0, 0, 0, 0, text::kOrderComboOtherProduct)},
      {"TXO18000A6", 'B', "TXO18100M6", 'S', 0, Refusal(0, 1, 0, 0, text::kOrderComboSameProduct)},
  };
  for (const Case& c : cases) {
    // Labels a row by its legs, for example "TXO18000A6B TXO18100A6S".
    SCOPED_TRACE(std::string(c.code1) + c.side1 + " " + c.code2 + c.side2);
    OptionLeg leg1{c.code1, c.side1}, leg2{c.code2, c.side2};
    std::optional<char> code = CombinationCode(leg1, leg2);
    if (c.code) {
      EXPECT_EQ(code, c.code);
    } else {
      EXPECT_FALSE(code);
      EXPECT_EQ(CombinationRefusal(leg1, leg2), c.refusal);
    }
  }
}

OptionsOrderFields LimitBuy() {
  return {"B", "F000000", "7654321", "TXO18000C6", "12.5", "2", "LMT", "ROD", "0", "S", "", ""};
}

// Options function codes carry "F": "01F" for a buy and "02F" for a sell. Side "X" is refused,
// unlike in futures. MKP with ROD becomes MKT with a zero price, while MKT with ROD, or a
// combination with ROD, is refused. Only a combination may have price 0 or a negative price. A
// price text longer than 7 characters is refused for its length before its digits are checked.
TEST(OptionsRecord, FieldsAndRefusals) {
  struct Case {
    const char* label;
    std::function<void(OptionsOrderFields&)> change;
    std::vector<std::pair<F, std::string_view>> expect;
    std::string_view refusal = {};
  };
  // Turns the base order into a vertical: same product and month, strike 18100 and the opposite
  // side, so the expected combination code is "1". The lambda is captured by reference in the rows
  // that extend it.
  auto combination = [](OptionsOrderFields& f) {
    f.combo_flag = "C";
    f.time_in_force = "IOC";
    f.buy_sell2 = "S";
    f.code2 = "TXO18100C6";
  };
  const std::vector<Case> cases = {
      {"one series", [](auto&) {},
       {{F::kFunctionCode, "01F"}, {F::kBranch, "F000000"}, {F::kAccount, "7654321"}, {F::kCode, "TXO18000C6"},
        {F::kCallPut, "C"}, {F::kSide, "B"}, {F::kPrice, "000012500000"}, {F::kPriceType, "LMT"},
        {F::kQuantity, "0002"}, {F::kTimeInForce, "ROD"}, {F::kOctType, "0"}, {F::kComboCode, "0"},
        {F::kLeg2Function, "000"}, {F::kLeg2Code, "0000000000"}, {F::kLeg2CallPut, "0"}, {F::kLeg2Side, "0"},
        {F::kLeg2Quantity, "0000"}, {F::kLoginFlag, "1"}}},
      {"put, sell", [](auto& f) { f.code = "TXO18000O6"; f.buy_sell = "S"; },
       {{F::kFunctionCode, "02F"}, {F::kCallPut, "P"}, {F::kSide, "S"}}},
      {"combination", combination,
       {{F::kComboCode, "1"}, {F::kLeg2Function, "01O"}, {F::kLeg2Code, "TXO18100C6"}, {F::kLeg2CallPut, "C"},
        {F::kLeg2Side, "S"}, {F::kLeg2Quantity, "0002"}}},
      {"combination at price 0", [&](auto& f) { combination(f); f.price = "0"; },
       {{F::kPrice, "000000000000"}, {F::kPriceType, "LMT"}}},
      {"negative combination price", [&](auto& f) { combination(f); f.price = "-1.5"; },
       {{F::kPrice, "-00001500000"}}},
      {"MKP with ROD", [](auto& f) { f.price_type = "MKP"; f.price = "x"; },
       {{F::kPrice, "000000000000"}, {F::kPriceType, "MKT"}}},
      {"MKT with ROD", [](auto& f) { f.price_type = "MKT"; }, {}, text::kOrderOptionNoRod},
      {"combination with ROD", [&](auto& f) { combination(f); f.time_in_force = "ROD"; }, {},
       text::kOrderOptionNoRod},
      {"limit price 0", [](auto& f) { f.price = "0"; }, {}, text::kOrderPriceNotPositive},
      {"integer part too long", [](auto& f) { f.price = "1234567"; }, {}, text::kOrderPriceLengthWrong},
      {"negative integer part too long", [&](auto& f) { combination(f); f.price = "-123456"; }, {},
       text::kOrderPriceLengthWrong},
      {"letter in the price", [](auto& f) { f.price = "1.2x"; }, {}, text::kOrderPriceInputWrong},
      {"price longer than 7", [](auto& f) { f.price = "12.34567"; }, {}, text::kOrderLengthWrong},
      {"quantity 0", [](auto& f) { f.qty = "0"; }, {}, text::kOrderQtyNotPositive},
      {"short code", [](auto& f) { f.code = "TXO18000C"; }, {}, text::kOrderProductInvalid},
      {"combination without side 2", [&](auto& f) { combination(f); f.buy_sell2 = "SS"; }, {},
       text::kOrderLengthWrong},
      {"combination without code 2", [&](auto& f) { combination(f); f.code2 = std::nullopt; }, {},
       text::kOrderProductInvalid},
      {"month letter Y", [](auto& f) { f.code = "TXO18000Y6"; }, {}, text::kOrderApiArgumentWrong},
      {"side X", [](auto& f) { f.buy_sell = "X"; }, {}, text::kOrderApiArgumentWrong},
      {"unknown account", [](auto& f) { f.account = "1111111"; }, {}, text::kOrderOptionAccountUnknown},
  };
  testing::FakeAccounts accounts;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    OptionsOrderFields fields = LimitBuy();
    c.change(fields);
    // Login flag "1" matches the kLoginFlag value expected in the first row.
    testing::ExpectBuilt(BuildOptionsOrderRecord(fields, "1", accounts), c.refusal, kOptionsRecordWidth, kOptionsFields,
                         c.expect);
  }
}

TEST(OptionsRecord, SecondLegMonthLetterOutsideTheCodesIsRefusedWithTheRelation) {
  testing::FakeAccounts accounts;
  OptionsOrderFields fields = LimitBuy();
  fields.combo_flag = "C";
  fields.time_in_force = "IOC";
  fields.buy_sell2 = "S";
  fields.code2 = "TXO18100Z6";
  Built built = BuildOptionsOrderRecord(fields, "1", accounts);
  // rfind with start position 0 only matches at the beginning, so this checks that the refusal
  // starts with the no-combination text without fixing the rest of it.
  EXPECT_EQ(built.refusal().rfind(text::kOrderComboNone, 0), 0u);
}

}  // namespace
}  // namespace q6::orders
