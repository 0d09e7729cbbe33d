/*
 * Validates stock order fields and writes them into a 156-byte record. BuildStockRecord runs six
 * check steps in order; each writes the fields it has validated into the shared RecordWriter and
 * returns a refusal text or null. The first refusal stops the chain, and the writer's room goes
 * back to the pool when the writer is destroyed. The fixed contents, the kind's constant and name
 * and the login flag are written last. Finish then turns any overflow into the length refusal.
 */
#include "orders/stock_record.h"

#include <string>

#include "q6/texts.h"

namespace q6::orders {
namespace {

using F = StockField;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view SkipSpaces(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

const char* CheckAccount(const StockRecordFields& f, const AccountLookup& accounts, RecordWriter& w) {
  // Lengths are checked before the lookup, so only an exact 4-plus-7 key is searched; a branch
  // that still carries its 'S' is refused here.
  if (!HasLength(f.branch, 4) || !HasLength(f.account, 7)) return text::kOrderStockAccountBad;
  if (!accounts.Contains(*f.branch, *f.account)) return text::kOrderAccountUnknown;
  w.Put(F::kBranch, *f.branch);
  w.Put(F::kAccount, *f.account);
  return nullptr;
}

const char* CheckSide(const StockRecordFields& f, const StockRecordKind& kind, RecordWriter& w) {
  // A missing or empty buy_sell yields '\0', which the next line refuses.
  char side = f.buy_sell && !f.buy_sell->empty() ? f.buy_sell->front() : '\0';
  if (side != 'B' && side != 'S' && side != 'F') return text::kOrderStockSideBad;
  w.Put(F::kFunctionCode, side == 'B' ? kind.buy_code : kind.sell_code);
  // 'F' is written as side 'S' with sell first 'Y'.
  w.Put(F::kSide, side == 'B' ? "B" : "S");
  w.Put(F::kSellFirst, side == 'F' ? "Y" : "N");
  return nullptr;
}

char TimeInForceCode(std::string_view tif) {
  // Comparison is exact and case-sensitive, so "rod" or an empty text gets '\0'.
  if (tif == "ROD") return '0';
  if (tif == "IOC") return '3';
  if (tif == "FOK") return '4';
  return '\0';
}

// The price text as the record carries it: 5 integer and 4 decimal digits.
// The integer digits must be followed by nothing or by '.' and digits: a
// price such as "12a" is refused rather than sent as 12.
const char* ConvertPrice(std::string_view price, RecordWriter& w) {
  // Leading spaces are skipped but trailing ones are not: "12 " stops at the space and is refused.
  std::string_view rest = SkipSpaces(price);
  size_t digits = 0;
  while (digits < rest.size() && IsDigit(rest[digits])) ++digits;
  uint64_t integer = 0;
  // The caller passes at most 8 characters here, so the digits cannot overflow uint64_t.
  for (size_t i = 0; i < digits; ++i) integer = integer * 10 + static_cast<uint64_t>(rest[i] - '0');
  rest.remove_prefix(digits);
  std::string decimal = "0000";
  if (!rest.empty()) {
    if (rest.front() != '.') return text::kOrderPriceInputWrong;
    rest.remove_prefix(1);
    // Decimal digits replace "0000" from the left, and any beyond four are appended. Example:
    // "12.5" gives integer 12 and decimal "5000", written as "00012" and "5000".
    for (size_t i = 0; i < rest.size(); ++i) {
      if (!IsDigit(rest[i])) return text::kOrderPriceInputWrong;
      if (i < decimal.size()) {
        decimal[i] = rest[i];
      } else {
        decimal += rest[i];
      }
    }
  }
  uint64_t decimal_value = 0;
  for (char c : decimal) decimal_value = decimal_value * 10 + static_cast<uint64_t>(c - '0');
  // Example: "123456" exceeds 99999 and is refused; "1.23456" gives decimal 23456 and is refused
  // too, as is "1.50000".
  if (integer > 99999 || decimal_value > 9999) return text::kOrderStockPriceBad;
  w.PutNumber(F::kPriceInteger, integer);
  w.PutNumber(F::kPriceDecimal, decimal_value);
  return nullptr;
}

const char* CheckPriceGroup(const StockRecordFields& f, RecordWriter& w) {
  if (!f.price) return text::kOrderStockPriceBad;
  std::string_view trimmed = SkipSpaces(*f.price);
  // After leading spaces the price must start with a digit, even for price types that later ignore
  // it; "-1" and ".5" are refused here.
  if (trimmed.size() > 9 || trimmed.empty() || !IsDigit(trimmed.front())) return text::kOrderStockPriceBad;
  if (!HasLength(f.ord_type, 2)) return text::kOrderStockOrdTypeBad;
  if (!HasLength(f.price_type, 1)) return text::kOrderStockPriceTypeBad;
  std::string_view tif = TextOf(f.time_in_force);
  char tif_code = TimeInForceCode(tif);
  if (tif_code == '\0') return text::kOrderStockTifBad;
  std::string_view ord_type = *f.ord_type;
  // An ord_type starting with '2' is admitted only with ROD.
  if (ord_type.front() == '2' && tif != "ROD") return text::kOrderStockOddLotBad;

  // Fixed-price trading, limit-up/limit-down and market orders carry no
  // price of their own.
  std::string_view price_type = *f.price_type;
  std::string_view price_text = "0";
  char market_order = '2';
  // Example: ord_type "P2" sends a zero price with the given price type, whatever the price
  // argument holds. Each empty branch keeps the zero price and market order '2'.
  if (ord_type.front() == 'P' && (ord_type[1] == '0' || ord_type[1] == '2' || ord_type[1] == '3')) {
  } else if (price_type == "2" || price_type == "3") {
  } else if (price_type == "0") {
    // Price type "0" sends a zero price with market order '1'.
    market_order = '1';
  } else {
    // Limit price: the untrimmed text must be at most 8 characters; it is then converted and its
    // price type is written as a space.
    if (f.price->size() > 8) return text::kOrderLengthWrong;
    price_text = *f.price;
    price_type = " ";
  }
  w.Put(F::kMarketOrder, std::string(1, market_order));
  w.Put(F::kOrdType, ord_type);
  if (const char* refusal = ConvertPrice(price_text, w)) return refusal;
  w.Put(F::kPriceType, price_type);
  w.Put(F::kTimeInForce, std::string(1, tif_code));
  return nullptr;
}

const char* CheckCode(const StockRecordFields& f, RecordWriter& w) {
  if (!AtMost(f.code, 6)) return text::kOrderStockCodeBad;
  w.Put(F::kCode, *f.code);
  return nullptr;
}

const char* CheckQuantity(const StockRecordFields& f, RecordWriter& w) {
  if (!AtMost(f.qty, 6)) return text::kOrderStockQtyBad;
  // Only a negative result is refused; zero passes and is written as "000000".
  int64_t qty = LeadingInteger(*f.qty);
  if (qty < 0) return text::kOrderQtyNotPositive;
  w.PutNumber(F::kQuantity, static_cast<uint64_t>(qty));
  return nullptr;
}

const char* CheckOrderIds(const StockRecordFields& f, RecordWriter& w) {
  // ord_num and ord_seq must be exactly 5 and 6 characters; only the first character of pre_order
  // is written.
  if (!HasLength(f.ord_num, 5) || !HasLength(f.ord_seq, 6)) return text::kOrderLengthWrong;
  if (!f.pre_order || f.pre_order->empty()) return text::kOrderLengthWrong;
  w.Put(F::kOrdNum, *f.ord_num);
  w.Put(F::kOrdSeq, *f.ord_seq);
  w.Put(F::kPreOrder, f.pre_order->substr(0, 1));
  return nullptr;
}

}  // namespace

Built BuildStockRecord(const StockRecordKind& kind, const StockRecordFields& fields, std::string_view login_flag,
                       const AccountLookup& accounts) {
  RecordWriter w(kStockFields, kStockRecordWidth);
  const char* refusal = nullptr;
  // With short-circuit ||, each step runs only if every earlier one returned null, so a refused
  // record has only the earlier steps' fields written.
  if ((refusal = CheckAccount(fields, accounts, w)) || (refusal = CheckSide(fields, kind, w)) ||
      (refusal = CheckPriceGroup(fields, w)) || (refusal = CheckCode(fields, w)) ||
      (refusal = CheckQuantity(fields, w)) || (refusal = CheckOrderIds(fields, w))) {
    return Built::Refused(refusal);
  }
  // Fixed contents are written only for records that passed every check.
  w.WriteFixed();
  w.Put(F::kConstant89, kind.constant89);
  // Only the flag's first character counts: "1" and "10" both give '1', and an empty flag gives
  // '0'.
  w.Put(F::kLoginFlag, login_flag.substr(0, 1) == "1" ? "1" : "0");
  w.Put(F::kRecordName, kind.record_name);
  return Finish(std::move(w));
}

}  // namespace q6::orders
