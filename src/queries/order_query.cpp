/*
 * Runs the futures/options order queries. FoOrderQry2 checks the arguments and the account, then
 * asks for page after page, each request carrying the flag and next key from the previous reply.
 * The records of each page are appended behind the head from OrderQueryHead, up to
 * kMaxOrderRecords in all, and OrderQueryResult writes the final count into that head. FoOrderQry
 * blanks preorder and source and delegates to it; FoReturnedOrderQry sends a single request and
 * returns its reply text.
 */
#include "queries/order_query.h"

#include <cstdio>

#include "q6/texts.h"
#include "queries/fixed_text.h"
#include "queries/query_steps.h"

namespace q6::queries {
namespace {

constexpr QueryExport kOrderQuery{"fo_order_qry2", net::kTrFoOrderQuery, "TR_FO_ORDER_QRY"};
constexpr QueryExport kReturnedOrders{"fo_returned_order_qry", net::kTrFoReturnedOrders, "TR_FO_RETURN_ORDER_QRY"};

// Where a page (and the result head) carries its flag, next key and count.
constexpr size_t kFlagWidth = 4;
// A page starts with the flag in bytes 0 to 3, the next key in bytes 8 to 23 and a three-digit
// record count in bytes 40 to 42, the same places OrderQueryHead fills.
constexpr size_t kKeyAt = 8;
constexpr size_t kKeyWidth = 16;
constexpr size_t kCountAt = 40;
constexpr size_t kCountWidth = 3;

// The argument checks, in the order the system makes them; the refusal.
std::optional<std::string> ArgumentRefusal(const OrderQueryArgs& a) {
  // The code may be shorter than 10 bytes; every other field must have exactly its length.
  if (!HasLength(a.branch, 7) || !HasLength(a.acct, 7) || !HasLength(a.ord_match_flag, 1) ||
      !HasLength(a.ord_type, 1) || !HasLength(a.oct_type, 1) || !HasLength(a.is_daily, 1) ||
      !HasLength(a.preorder, 1) || !AtMost(a.code, 10)) {
    return std::string(text::kQueryLengthWrong);
  }
  // The dates are checked after the other fields and have their own refusal text.
  if (!HasLength(a.start_date, 8) || !HasLength(a.end_date, 8)) return std::string(text::kQueryDateFormatWrong);
  return std::nullopt;
}

// The stride of the records on a page of `n` bytes.
size_t RecordStride(size_t n) {
  // The short stride is chosen only when the page length fits short records after the head and not
  // full ones; otherwise the full stride is used, even if neither fits.
  if (n % kOrderRecord != kOrderPageHead && n % kOrderShortRecord == kOrderPageHead) return kOrderShortRecord;
  return kOrderRecord;
}

}  // namespace

std::string OrderQueryBody(const OrderQueryArgs& a, std::string_view user_id, std::string_view flag,
                           std::string_view next_key) {
  return FixedText()
      .Field(flag, kFlagWidth)
      .Field("0016", 4)
      .Field(next_key, kKeyWidth)
      .Field("", 16)  // previous key
      .Whole(user_id)
      .Field("0", 1)  // one account
      .Field("", 16)  // group name
      .Field("F", 1)
      .Field(TextOf(a.branch), 7)
      .Field(TextOf(a.acct), 7)
      .Field(TextOf(a.code), 10)
      .Field(TextOf(a.ord_match_flag), 1)
      .Field(TextOf(a.ord_type), 1)
      .Field(TextOf(a.oct_type), 1)
      .Field(TextOf(a.is_daily), 1)
      .Field(TextOf(a.start_date), 8)
      .Field(TextOf(a.end_date), 8)
      .Field(TextOf(a.preorder), 1)
      .Whole(TextOf(a.source))
      .str();
}

OrderPage ReadOrderPage(std::string_view reply) {
  OrderPage page;
  // More pages follow only when the first four bytes are exactly kNextPageFlag.
  page.more = reply.substr(0, kFlagWidth) == kNextPageFlag;
  // The key is shorter than 16 bytes when the reply ends before byte 24.
  if (reply.size() > kKeyAt) page.next_key = std::string(reply.substr(kKeyAt, kKeyWidth));
  const int64_t count = reply.size() > kCountAt ? LeadingInteger(reply.substr(kCountAt, kCountWidth)) : 0;
  // A count of 0 gives no records even if bytes follow the head; otherwise the count only decides
  // whether to slice, and the number of slices follows the page length.
  if (count == 0) return page;
  const size_t stride = RecordStride(reply.size());
  // The last slice is shorter than the stride when the length after the head does not divide by
  // it.
  for (size_t p = kOrderPageHead; p < reply.size(); p += stride) page.records.push_back(reply.substr(p, stride));
  return page;
}

std::string OrderQueryHead() {
  // 43 bytes, with the count "000" at 40, laid out like a page head so the counts can be put in
  // the same place.
  return FixedText().Field("0000", 4).Field("", 4).Field("0000000000000000", 16).Field("", 16).Field("000", 3).str();
}

std::string OrderQueryResult(size_t count, std::string joined) {
  // No records give the no-orders text instead of an empty head.
  if (count == 0) return text::kQueryNoOrders;
  char shown[24];
  std::snprintf(shown, sizeof shown, "%03zu", count);
  // Example: 7 records write "007" over the three bytes at 40.
  joined.replace(kCountAt, kCountWidth, shown, kCountWidth);
  return joined;
}

std::string FoOrderQry2(QueryPorts& ports, const QuerySession& session, const OrderQueryArgs& a) {
  if (auto refusal = BeginQuery(ports, session, kOrderQuery)) return *refusal;
  LogLine(ports.log, kLogCalls, text::kQueryLogOrderArgs, "q6", __LINE__, Shown(a.branch).c_str(),
          Shown(a.acct).c_str(), Shown(a.code).c_str(), Shown(a.ord_match_flag).c_str(), Shown(a.ord_type).c_str(),
          Shown(a.oct_type).c_str(), Shown(a.is_daily).c_str(), Shown(a.start_date).c_str(),
          Shown(a.end_date).c_str(), Shown(a.preorder).c_str(), Shown(a.source).c_str());
  if (auto refusal = ArgumentRefusal(a)) return *refusal;
  if (!ports.accounts.Contains(TextOf(a.branch), TextOf(a.acct))) return text::kQueryAccountUnknown;

  std::string records = OrderQueryHead();  // then the records, in the order received
  records.reserve(kOrderPageHead + kMaxOrderRecords * kOrderRecord);
  size_t total = 0;
  // The first request carries kFirstPageFlag and an empty next key.
  std::string flag(kFirstPageFlag);
  std::string next_key;
  for (;;) {
    const std::string body = OrderQueryBody(a, session.user_id, flag, next_key);
    LogLine(ports.log, kLogCalls, "%s(%d): fo_order_qry\r\n", "q6", __LINE__);
    Exchange reply = SendQuery(ports, kOrderQuery, body);
    if (!reply.sent) return reply.text;
    const int64_t error_at = FindError(reply.text);
    LogLine(ports.log, kLogTrace, "%s(%d): reply find err=%d, reply=%.200s\r\n", "q6", __LINE__,
            static_cast<int>(error_at), reply.text.c_str());
    // An error in any page refuses the whole query; the records collected so far are dropped.
    if (error_at >= 0) return LogRefusal(ports, reply.text);
    OrderPage page = ReadOrderPage(reply.text);
    LogBatch logged(ports.log, kLogTrace);
    for (std::string_view record : page.records) {
      // The cap counts across all pages, so a page may be used only in part.
      if (total >= kMaxOrderRecords) break;
      logged.Add(record);
      records += record;
      ++total;
    }
    // A page that brings nothing would be asked for again and again.
    if (!page.more || page.records.empty() || total >= kMaxOrderRecords) break;
    flag = kNextPageFlag;
    // Each next request carries the key the last page gave.
    next_key = std::move(page.next_key);
  }
  return OrderQueryResult(total, std::move(records));
}

std::string FoOrderQry(QueryPorts& ports, const QuerySession& session, OrderQueryArgs args) {
  args.preorder = " ";
  args.source = " ";
  return FoOrderQry2(ports, session, args);
}

std::string FoReturnedOrderQry(QueryPorts& ports, const QuerySession& session, const Arg& branch, const Arg& acct) {
  if (auto refusal = BeginQuery(ports, session, kReturnedOrders)) return *refusal;
  LogLine(ports.log, kLogCalls, text::kQueryLogReturnedArgs, "q6", __LINE__, Shown(branch).c_str(),
          Shown(acct).c_str());
  if (!HasLength(branch, 7) || !HasLength(acct, 7)) return text::kQueryLengthWrong;
  if (!ports.accounts.Contains(TextOf(branch), TextOf(acct))) return text::kQueryAccountUnknown;
  // The reply text is the result whether or not it was sent.
  return SendQuery(ports, kReturnedOrders, FixedText().Field(TextOf(branch), 7).Field(TextOf(acct), 7).str()).text;
}

}  // namespace q6::queries
