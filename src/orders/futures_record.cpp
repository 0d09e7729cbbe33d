/*
 * Validates a futures order's arguments and turns them into the 194-byte record. CheckFuturesOrder
 * returns the text of the first failed check, or nothing; BuildFuturesOrderRecord runs it again,
 * then the account lookup, then fills a RecordWriter with the fixed fields followed by the
 * per-order ones. A code holding a '/' is a calendar spread, whose leg 2 gets the derived code,
 * the opposite side and the same quantity.
 */
#include "orders/futures_record.h"

#include "orders/implied_price.h"
#include "q6/texts.h"

namespace q6::orders {
namespace {

using F = FuturesField;

// A spread "AAAXY/ZW" is 8 characters with the '/' at index 5; a single contract is 5 characters.
constexpr size_t kSpreadLength = 8;
constexpr size_t kSpreadSlash = 5;
constexpr size_t kContractLength = 5;

// True for a '/' anywhere; the exact spread shape is enforced only by CheckFuturesOrder.
bool IsSpread(std::string_view code) { return code.find('/') != std::string_view::npos; }

// AAAXY/ZW: leg 2 is AAAZW.
std::string Leg2Code(std::string_view spread) {
  // Call only on a code CheckFuturesOrder accepted as a spread; substr throws std::out_of_range
  // when the code is shorter than 6 characters.
  return std::string(spread.substr(0, 3)) + std::string(spread.substr(kSpreadSlash + 1, 2));
}

bool IsMarketOrder(std::string_view price_type) { return price_type == "MKT" || price_type == "MKP"; }

}  // namespace

std::optional<std::string_view> CheckFuturesOrder(const FuturesOrderFields& f) {
  if (!HasLength(f.buy_sell, 1) || !HasLength(f.branch, 7) || !HasLength(f.account, 7) || !AtMost(f.price, 13) ||
      !AtMost(f.qty, 3) || !HasLength(f.price_type, 3) || !HasLength(f.time_in_force, 3) ||
      !HasLength(f.oct_type, 1)) {
    return text::kOrderLengthWrong;
  }
  if (!AtMost(f.code, 10)) return text::kOrderProductInvalid;
  std::string_view code = *f.code;
  if (IsSpread(code)) {
    // The '/' must stand between the two legs, or leg 1 would carry it.
    if (code.size() != kSpreadLength || code.find('/') != kSpreadSlash) return text::kOrderSpreadNameWrong;
  } else if (code.size() != kContractLength) {
    return text::kOrderProductNameWrong;
  }
  if (LeadingInteger(*f.qty) <= 0) return text::kOrderQtyNotPositive;
  if (*f.price_type == "LMT") {
    std::string field;
    // Only validity counts here: a spread's limit price may be zero or negative (such as "-3.25"),
    // while a single contract's must also be positive.
    if (ImpliedDecimalPrice(*f.price, &field) != PriceFault::kNone) return text::kOrderFuturePriceWrong;
    if (!IsSpread(code) && !DecimalIsPositive(*f.price)) return text::kOrderFuturePriceWrong;
  }
  if (IsMarketOrder(*f.price_type) && *f.time_in_force == "ROD") return text::kOrderMarketNoRod;
  return std::nullopt;
}

Built BuildFuturesOrderRecord(const FuturesOrderFields& f, std::string_view login_flag,
                              const AccountLookup& accounts) {
  if (auto refusal = CheckFuturesOrder(f)) return Built::Refused(*refusal);
  if (!accounts.Contains(*f.branch, *f.account)) return Built::Refused(text::kOrderAccountUnknown);
  RecordWriter w(kFuturesFields, kFuturesRecordWidth);
  w.WriteFixed();
  std::string_view side = *f.buy_sell;
  w.Put(F::kFunctionCode, side == "B" ? "01" : "02");
  w.Put(F::kSide, side);
  w.Put(F::kBranch, *f.branch);
  w.Put(F::kAccount, *f.account);
  std::string_view code = *f.code;
  w.Put(F::kCode, code.substr(0, kContractLength));
  std::string price = "000000000000";
  // For LMT the check has already passed this same text through ImpliedDecimalPrice, so the result
  // is not tested again; other price types keep twelve zeros.
  if (*f.price_type == "LMT") ImpliedDecimalPrice(*f.price, &price);
  w.Put(F::kPrice, price);
  w.Put(F::kPriceType, *f.price_type);
  uint64_t qty = static_cast<uint64_t>(LeadingInteger(*f.qty));
  w.PutNumber(F::kQuantity, qty);
  w.Put(F::kTimeInForce, *f.time_in_force);
  w.Put(F::kOctType, *f.oct_type);
  if (IsSpread(code)) {
    w.Put(F::kSpreadFlag, "2");
    w.Put(F::kLeg2Function, "01");
    w.Put(F::kLeg2Market, "F");
    w.Put(F::kLeg2Code, Leg2Code(code));
    w.Put(F::kLeg2Side, side == "B" ? "S" : "B");
    w.PutNumber(F::kLeg2Quantity, qty);
  } else {
    // For a single contract only the leg-2 quantity is put; the other leg-2 fields keep whatever
    // the writer already holds.
    w.PutNumber(F::kLeg2Quantity, 0);
  }
  w.Put(F::kLoginFlag, login_flag == "1" ? "1" : "0");
  return Finish(std::move(w));
}

}  // namespace q6::orders
