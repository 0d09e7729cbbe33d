/*
 * Validates an options order and builds the 116-byte record. CheckOptionsOrder returns the first
 * failed check's text; BuildOptionsOrderRecord reruns it, then checks the account, the month
 * letter, the side, the limit price and, for a combination, the pair of legs, refusing with the
 * first failure's text. A combination writes its second leg into 81-100; any other order fills
 * that area with '0's.
 */
#include "orders/options_record.h"

#include <string>

#include "orders/implied_price.h"
#include "orders/option_combination.h"
#include "orders/option_series.h"
#include "q6/texts.h"

namespace q6::orders {
namespace {

using F = OptionsField;

// Only "C" makes a combination; every other combo_flag value is one series.
bool IsCombination(const OptionsOrderFields& f) { return TextOf(f.combo_flag) == "C"; }

}  // namespace

std::optional<std::string_view> CheckOptionsOrder(const OptionsOrderFields& f) {
  // Prices may be at most 7 characters here, against 13 for futures.
  if (!HasLength(f.buy_sell, 1) || !HasLength(f.branch, 7) || !HasLength(f.account, 7) || !AtMost(f.price, 7) ||
      !AtMost(f.qty, 3) || !HasLength(f.price_type, 3) || !HasLength(f.time_in_force, 3) ||
      !HasLength(f.oct_type, 1)) {
    return text::kOrderLengthWrong;
  }
  if (!HasLength(f.code, kSeriesLength)) return text::kOrderProductInvalid;
  if (LeadingInteger(*f.qty) <= 0) return text::kOrderQtyNotPositive;
  // Only "MKT" counts as a market order here; a combination with ROD is refused whatever its price
  // type.
  if ((*f.price_type == "MKT" || IsCombination(f)) && *f.time_in_force == "ROD") return text::kOrderOptionNoRod;
  if (IsCombination(f)) {
    if (!HasLength(f.buy_sell2, 1)) return text::kOrderLengthWrong;
    if (!HasLength(f.code2, kSeriesLength)) return text::kOrderProductInvalid;
  }
  // Only combo_flag "S" brings this check; a one-series order under any other value but "C" skips
  // it.
  if (*f.price_type == "LMT" && TextOf(f.combo_flag) == "S" && !DecimalIsPositive(*f.price)) {
    return text::kOrderPriceNotPositive;
  }
  return std::nullopt;
}

Built BuildOptionsOrderRecord(const OptionsOrderFields& f, std::string_view login_flag,
                              const AccountLookup& accounts) {
  if (auto refusal = CheckOptionsOrder(f)) return Built::Refused(*refusal);
  if (!accounts.Contains(*f.branch, *f.account)) return Built::Refused(text::kOrderOptionAccountUnknown);
  RecordWriter w(kOptionsFields, kOptionsRecordWidth);
  w.WriteFixed();
  w.Put(F::kFunctionCode, *f.buy_sell == "B" ? "01F" : "02F");
  w.Put(F::kBranch, *f.branch);
  w.Put(F::kAccount, *f.account);
  w.Put(F::kCode, *f.code);
  std::optional<char> call_put = SeriesCallOrPut(*f.code);
  char side = f.buy_sell->front();
  // A month letter outside 'A'-'X', or a side other than 'B' or 'S', is refused here, although the
  // function code above only tested for "B".
  if (!call_put || (side != 'B' && side != 'S')) return Built::Refused(text::kOrderApiArgumentWrong);
  w.Put(F::kCallPut, std::string(1, *call_put));
  w.Put(F::kSide, std::string(1, side));

  std::string price = "000000000000";
  if (*f.price_type == "LMT") {
    // Price faults surface only here, after the account lookup, each with its own text;
    // CheckOptionsOrder never parses the price.
    switch (ImpliedDecimalPrice(*f.price, &price)) {
      case PriceFault::kNone: break;
      case PriceFault::kNotNumber: return Built::Refused(text::kOrderPriceInputWrong);
      case PriceFault::kTooLong: return Built::Refused(text::kOrderPriceLengthWrong);
    }
  }
  w.Put(F::kPrice, price);
  // Any price type but LMT, "MKP" included, goes out as "MKT" with a zero price.
  w.Put(F::kPriceType, *f.price_type == "LMT" ? "LMT" : "MKT");
  uint64_t qty = static_cast<uint64_t>(LeadingInteger(*f.qty));
  w.PutNumber(F::kQuantity, qty);
  w.Put(F::kTimeInForce, *f.time_in_force);
  w.Put(F::kOctType, *f.oct_type);

  if (IsCombination(f)) {
    OptionLeg leg1{*f.code, side};
    OptionLeg leg2{*f.code2, f.buy_sell2->front()};
    std::optional<char> combination = CombinationCode(leg1, leg2);
    std::optional<char> call_put2 = SeriesCallOrPut(*f.code2);
    // CombinationCode reads both codes up to index 9, which the 10-character checks guarantee; the
    // refusal text describes how the legs relate.
    if (!combination || !call_put2) return Built::Refused(CombinationRefusal(leg1, leg2));
    w.Put(F::kComboCode, std::string(1, *combination));
    w.Put(F::kLeg2Function, "01O");
    w.Put(F::kLeg2Code, *f.code2);
    w.Put(F::kLeg2CallPut, std::string(1, *call_put2));
    w.Put(F::kLeg2Side, *f.buy_sell2);
    w.PutNumber(F::kLeg2Quantity, qty);
  } else {
    w.Put(F::kComboCode, "0");
    w.Put(F::kLeg2Function, "000");
    w.Put(F::kLeg2Code, "0000000000");
    w.Put(F::kLeg2CallPut, "0");
    w.Put(F::kLeg2Side, "0");
    w.PutNumber(F::kLeg2Quantity, 0);
  }
  w.Put(F::kLoginFlag, login_flag == "1" ? "1" : "0");
  return Finish(std::move(w));
}

}  // namespace q6::orders
