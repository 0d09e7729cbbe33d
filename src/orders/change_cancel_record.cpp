/*
 * Checks the fields of a futures or options price change or cancel and writes them into
 * fixed-width records. Each builder runs its check first and returns its refusal unchanged, so a
 * record is built only from fields that passed. The cancel builder also requires the account
 * lookup to know the branch and account. The market decides the kind letter, how the code is
 * checked and cut, and, for option cancels, the call/put letter.
 */
#include "orders/change_cancel_record.h"

#include <string>

#include "orders/implied_price.h"
#include "orders/option_series.h"
#include "q6/texts.h"

namespace q6::orders {
namespace {

constexpr size_t kFuturesCodeLength = 5;

// Cancels accept an ord_num of 5 or 6 characters, while CheckPriceChange requires exactly 5.
bool OrderIdsFit(const Arg& ord_seq, const Arg& ord_num, const Arg& pre_order) {
  return HasLength(ord_seq, 6) && HasLength(pre_order, 1) && (HasLength(ord_num, 5) || HasLength(ord_num, 6));
}

std::string_view KindOf(Market market) { return market == Market::kFutures ? "F" : "O"; }

std::string_view ChangeCode(Market market, std::string_view code) {
  // Futures keep only the text before the first '/', so "ABCDE/X" becomes "ABCDE"; with no '/',
  // find gives npos and the whole code is kept.
  return market == Market::kFutures ? code.substr(0, code.find('/')) : code;
}

}  // namespace

std::optional<std::string_view> CheckPriceChange(Market market, const PriceChangeFields& f) {
  bool lengths = HasLength(f.branch, 7) && HasLength(f.account, 7) && AtMost(f.price, 12) &&
                 HasLength(f.ord_seq, 6) && HasLength(f.ord_num, 5) && HasLength(f.pre_order, 1);
  std::string field;
  // Futures check the code before the lengths, so a code that is too long reports the product
  // error even when other lengths are also wrong; options check the lengths first.
  if (market == Market::kFutures) {
    if (!AtMost(f.code, 10)) return text::kOrderProductInvalid;
    if (!lengths) return text::kOrderLengthWrong;
    if (ImpliedDecimalPrice(*f.price, &field) != PriceFault::kNone) return text::kOrderFuturePriceWrong;
    return std::nullopt;
  }
  if (!lengths) return text::kOrderLengthWrong;
  if (!HasLength(f.code, kSeriesLength)) return text::kOrderProductInvalid;
  switch (ImpliedDecimalPrice(*f.price, &field)) {
    case PriceFault::kNone: return std::nullopt;
    case PriceFault::kNotNumber: return text::kOrderPriceInputWrong;
    case PriceFault::kTooLong: return text::kOrderPriceLengthWrong;
  }
  return std::nullopt;
}

Built BuildPriceChangeRecord(Market market, const PriceChangeFields& f, std::string_view login_flag) {
  using F = PriceChangeField;
  if (auto refusal = CheckPriceChange(market, f)) return Built::Refused(*refusal);
  RecordWriter w(kPriceChangeFields, kFuturesRecordWidth);
  w.WriteFixed();
  w.Put(F::kBranch, *f.branch);
  w.Put(F::kAccount, *f.account);
  w.Put(F::kKind, KindOf(market));
  w.Put(F::kCode, ChangeCode(market, *f.code));
  std::string price;
  // The fault is not looked at again, because CheckPriceChange above has already refused any price
  // that faults.
  ImpliedDecimalPrice(*f.price, &price);
  w.Put(F::kPrice, price);
  w.Put(F::kOrdNum, *f.ord_num);
  w.Put(F::kOrdSeq, *f.ord_seq);
  w.Put(F::kPreOrder, *f.pre_order);
  // Any login flag other than exactly "1" is written as "0".
  w.Put(F::kLoginFlag, login_flag == "1" ? "1" : "0");
  return Finish(std::move(w));
}

std::optional<std::string_view> CheckCancel(Market market, const CancelFields& f) {
  if (!HasLength(f.branch, 7) || !HasLength(f.account, 7) || !OrderIdsFit(f.ord_seq, f.ord_num, f.pre_order)) {
    return text::kOrderLengthWrong;
  }
  size_t code_length = market == Market::kFutures ? kFuturesCodeLength : kSeriesLength;
  if (!HasLength(f.code, code_length)) return text::kOrderProductInvalid;
  return std::nullopt;
}

Built BuildCancelRecord(Market market, const CancelFields& f, const AccountLookup& accounts) {
  using F = CancelField;
  if (auto refusal = CheckCancel(market, f)) return Built::Refused(*refusal);
  if (!accounts.Contains(*f.branch, *f.account)) return Built::Refused(text::kOrderAccountUnknown);
  RecordWriter w(kCancelFields, kCancelRecordWidth);
  w.WriteFixed();
  w.Put(F::kBranch, *f.branch);
  w.Put(F::kAccount, *f.account);
  w.Put(F::kKind, KindOf(market));
  w.Put(F::kCode, *f.code);
  if (market == Market::kOptions) {
    std::optional<char> call_put = SeriesCallOrPut(*f.code);
    // An options code that passed the length check is still refused when SeriesCallOrPut finds no
    // call/put letter in it.
    if (!call_put) return Built::Refused(text::kOrderProductInvalid);
    w.Put(F::kCallPut, std::string(1, *call_put));
    w.Put(F::kConstant81, " 0000000000000000000");
  } else {
    w.Put(F::kConstant81, "00000000000000000000");
  }
  w.Put(F::kOrdNum, *f.ord_num);
  w.Put(F::kOrdSeq, *f.ord_seq);
  w.Put(F::kPreOrder, *f.pre_order);
  return Finish(std::move(w));
}

}  // namespace q6::orders
