/*
 * Decodes a 156-byte stock order record into an OrderRequest and stops at the first field that
 * differs from what is expected. The function code is looked up in a small table that gives the
 * action, the record name and the session constant to expect. The fixed runs of zeros, blanks and
 * constants are checked through RecordCheck, whose Fail result is returned. The variable fields
 * are then copied out and range-checked. New orders must carry an empty sequence and number.
 * Changes and cancels carry them and a zero quantity, and a cancel must also hold the neutral
 * price, price type, market flag and time in force.
 */
#include "sim/records/stock_record.h"

#include "sim/records/record_check.h"
#include "sim/records/record_field.h"

namespace q6sim {
namespace {

// The layout, once.
constexpr Field kFunction{0, 2};
// Both market letters, here and at offset 41, must be "S".
constexpr Field kMarket{2, 1};
constexpr Field kBranch{3, 4};
constexpr Field kBranchPad{7, 3};
constexpr Field kAccount{10, 7};
constexpr Field kZeros16{17, 16};
constexpr Field kCode{33, 6};
constexpr Field kOrderType{39, 2};
constexpr Field kMarket2{41, 1};
constexpr Field kPriceInteger{42, 5};
constexpr Field kPriceDecimals{47, 4};
// Spans the same nine bytes as the integer and decimal fields together; it is read whole for the
// raw price_field and for error messages.
constexpr Field kPrice{42, 9};
constexpr Field kQuantity{51, 6};
constexpr Field kSequence{57, 6};
constexpr Field kNumber{63, 5};
constexpr Field kSide{68, 1};
constexpr Field kPriceType{69, 1};
constexpr Field kZeros15a{70, 15};
constexpr Field kPreOrder{85, 1};
constexpr Field kConstant152{86, 3};
constexpr Field kSession{89, 2};
constexpr Field kLoginDigit{91, 1};
constexpr Field kName{92, 10};
constexpr Field kBlanks6{102, 6};
constexpr Field kSellFirst{108, 1};
constexpr Field kZeros45{109, 45};
constexpr Field kMarketFlag{154, 1};
constexpr Field kTimeInForce{155, 1};

// One row per accepted function code; Decode checks the record name and session field against the
// row it finds.
struct Kind {
  const char* function;
  OrderAction action;
  const char* name;
  const char* session;
};
// 01 and 02 are both new orders; Decode later ties 01 to a buy and 02 to a sell. New orders expect
// session "00", changes and cancels " 0".
constexpr Kind kKinds[] = {
    {"01", OrderAction::kNew, "Q6-S-ORDER", "00"},    {"02", OrderAction::kNew, "Q6-S-ORDER", "00"},
    {"06", OrderAction::kChange, "Q6-S-CHANG", " 0"}, {"04", OrderAction::kCancel, "Q6-S-CANCE", " 0"},
};

bool Decode(std::string_view r, char login_digit, OrderRequest* out, std::string* error) {
  RecordCheck c(r, error);
  if (r.size() != kStockRecordSize)
    return c.Fail("stock record is " + std::to_string(r.size()) + " bytes, expected 156");
  const Kind* kind = nullptr;
  for (const Kind& k : kKinds)
    if (kFunction.In(r) == k.function) kind = &k;
  if (!kind) return c.Fail("function code '" + std::string(kFunction.In(r)) + "' is none of 01 02 06 04");
  out->action = kind->action;
  out->product = Product::kStock;
  out->function = kind->function;
  // The login digit comes from the caller, so the same record can pass for one user and fail for
  // another.
  if (!c.Is(kMarket, "S", "market letter") || !c.Is(kMarket2, "S", "market letter") ||
      !c.All(kBranchPad, ' ', "blanks after the branch") ||
      !c.All(kZeros16, '0', "zero run") || !c.All(kZeros15a, '0', "zero run") ||
      !c.Is(kConstant152, "152", "constant") || !c.Is(kSession, kind->session, "constant") ||
      !c.Is(kLoginDigit, std::string(1, login_digit), "login flag digit") ||
      !c.Is(kName, kind->name, "record name") || !c.All(kBlanks6, ' ', "blanks") ||
      !c.All(kZeros45, '0', "zero runs"))
    return false;
  out->branch = std::string(kBranch.In(r));
  out->account = std::string(kAccount.In(r));
  // Branch and account must fill their whole width; a blank anywhere is refused.
  if (out->branch.find(' ') != std::string::npos || out->account.find(' ') != std::string::npos)
    return c.Fail("branch or account has blanks");
  std::string_view code = kCode.In(r);
  // The code must be left-aligned: "2330  " trims to "2330", while " 2330 " trims to " 2330",
  // which still holds a blank and is refused.
  out->code = std::string(TrimRight(code));
  if (out->code.empty() || out->code.find(' ') != std::string::npos)
    return c.Fail("stock code '" + std::string(code) + "' is not left-aligned text");
  out->order_type = std::string(kOrderType.In(r));
  auto integer = DigitsValue(kPriceInteger.In(r));
  auto decimals = DigitsValue(kPriceDecimals.In(r));
  if (!integer || !decimals) return c.Fail("price '" + std::string(kPrice.In(r)) + "' is not nine digits");
  // Four decimal digits are ten-thousandths, so each one is worth 100 millionths. For example
  // "00123" and "5000" give 123 * 1000000 + 5000 * 100 = 123500000, that is 123.5.
  out->price = *integer * 1000000 + *decimals * 100;
  out->price_field = std::string(kPrice.In(r));
  auto quantity = DigitsValue(kQuantity.In(r));
  if (!quantity) return c.Fail("quantity '" + std::string(kQuantity.In(r)) + "' is not six digits");
  // Six digits are at most 999999, which fits in an int.
  out->quantity = static_cast<int>(*quantity);
  out->side = kSide.In(r)[0];
  if (out->side != 'B' && out->side != 'S') return c.Fail("side is not B or S");
  out->sell_first = kSellFirst.In(r)[0];
  if (out->sell_first != 'Y' && out->sell_first != 'N') return c.Fail("sell-first flag is not Y or N");
  if (out->sell_first == 'Y' && out->side != 'S') return c.Fail("sell-first flag on a buy");
  out->price_type = std::string(kPriceType.In(r));
  // The field is one byte wide, so [0] always exists in a 156-byte record.
  const char price_type = out->price_type[0];
  if (price_type != ' ' && price_type != '0' && price_type != '2' && price_type != '3')
    return c.Fail("price type '" + out->price_type + "' is none of ' ' 0 2 3");
  const char market_flag = kMarketFlag.In(r)[0];
  // Price type '0' needs flag '1'; blank, '2' and '3' all need flag '2'.
  if (market_flag != (price_type == '0' ? '1' : '2'))
    return c.Fail("market flag at offset 154 disagrees with the price type");
  // With price type '0' all nine price digits must be zero.
  if (price_type == '0' && !AllOf(kPrice.In(r), '0')) return c.Fail("market order carries a price");
  switch (kTimeInForce.In(r)[0]) {
    case '0': out->time_in_force = "ROD"; break;
    case '3': out->time_in_force = "IOC"; break;
    case '4': out->time_in_force = "FOK"; break;
    default: return c.Fail("time in force code is none of 0 3 4");
  }
  // Set for any non-blank price type, including '2' and '3', not only for '0'.
  out->market = price_type != ' ';
  if (kind->action == OrderAction::kNew) {
    // 01 must be a buy and 02 a sell.
    if (kFunction.In(r) != (out->side == 'B' ? "01" : "02")) return c.Fail("function code disagrees with the side");
    if (!c.Is(kSequence, "000000", "order sequence of a new order") ||
        !c.Is(kNumber, "     ", "order number of a new order") ||
        !c.Is(kPreOrder, "0", "pre-order flag of a new order"))
      return false;
    return true;
  }
  // Changes and cancels keep the sequence and number as raw text, unchecked.
  out->order_sequence = std::string(kSequence.In(r));
  out->order_number = std::string(kNumber.In(r));
  // This makes the quantity decoded above 0 for every change or cancel.
  if (!c.Is(kQuantity, "000000", "quantity of a change or cancel")) return false;
  if (kind->action == OrderAction::kCancel &&
      (!c.All(kPrice, '0', "price of a cancel") || !c.Is(kPriceType, " ", "price type of a cancel") ||
       !c.Is(kMarketFlag, "2", "market flag of a cancel") ||
       !c.Is(kTimeInForce, "0", "time in force of a cancel")))
    return false;
  return true;
}

}  // namespace

// out is partly filled when Decode fails, but then only nullopt is returned; error holds Decode's
// message.
std::optional<OrderRequest> DecodeStockRecord(std::string_view record, char login_digit, std::string* error) {
  OrderRequest out;
  if (!Decode(record, login_digit, &out, error)) return std::nullopt;
  return out;
}

}  // namespace q6sim
