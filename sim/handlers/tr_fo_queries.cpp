// Futures/options queries from the sandbox's book: the order query (TR
// 16208, paged), returned orders (TR 123999) and unsettled positions (TR
// 42011).
#include <string>

#include "q6sim/texts.h"
#include "sim/market/order_book.h"
#include "sim/handlers/query_check.h"
#include "sim/market/query_records.h"
#include "sim/records/record_field.h"
#include "sim/handlers/tr_handlers.h"

namespace q6sim {
namespace {

// Order query body (113 bytes and the caller's source text).
namespace order_query {
// The minimum size leaves room for the caller's source text after the fixed fields; bytes 93 to 95
// and 112 onward are not checked.
constexpr size_t kMinSize = 113;
constexpr Field kFlag{0, 4};
constexpr Field kLength{4, 4};
constexpr Field kNext{8, 16};
constexpr Field kPrev{24, 16};
constexpr Field kUser{40, 10};
constexpr Field kGroupFlag{50, 1};
constexpr Field kGroup{51, 16};
constexpr Field kMarket{67, 1};
constexpr Field kBranch{68, 7};
constexpr Field kAccount{75, 7};
constexpr Field kCode{82, 10};
constexpr Field kMatch{92, 1};
constexpr Field kStart{96, 8};
constexpr Field kEnd{104, 8};
}  // namespace order_query

// Unsettled positions body, 61 bytes.
namespace positions {
constexpr size_t kSize = 61;
constexpr Field kPaging{0, 16};
constexpr Field kUser{16, 10};
constexpr Field kGroupFlag{26, 1};
constexpr Field kGroup{27, 16};
constexpr Field kMarket{43, 1};
constexpr Field kBranch{44, 7};
constexpr Field kAccount{51, 7};
constexpr Field kFiller{60, 1};
}  // namespace positions

bool IsFo(const BookOrder& o) { return o.order.product != Product::kStock; }

bool SameAccount(const BookOrder& o, std::string_view branch, std::string_view account) {
  return o.order.branch == branch && o.order.account == account;
}

}  // namespace

// Returns one page of the account's futures/options orders. The head is checked field by field,
// then orders are filtered by code on either leg, by date range and by fill state. A later page
// starts at the order whose sequence was sent as the next key.
std::optional<Reply> HandleFoOrderQuery(HandlerContext& context, const Request& request) {
  using namespace order_query;
  Reply refusal;
  const User* user = QueryUser(context, &refusal);
  if (!user) return refusal;
  std::string_view b = request.body;
  if (b.size() < kMinSize) return MalformedQuery(context, "order query of " + std::to_string(b.size()) + " bytes");
  // Flag "0000" asks for the first page, whose next key must be blank; "0001" asks for a later
  // page and carries the key from the previous reply.
  const bool first_page = kFlag.In(b) == "0000";
  if ((!first_page && kFlag.In(b) != "0001") || kLength.In(b) != "0016" || !AllOf(kPrev.In(b), ' ') ||
      kUser.In(b) != PaddedId(*user) || kGroupFlag.In(b) != "0" || !AllOf(kGroup.In(b), ' ') ||
      kMarket.In(b) != "F" || (first_page && !AllOf(kNext.In(b), ' ')))
    return MalformedQuery(context, "order query head [" + std::string(b.substr(0, 68)) + "]");
  const std::string branch(kBranch.In(b)), account(kAccount.In(b));
  if (auto refusal = AccountRefusal(context, *user, 'F', branch, account)) return refusal;
  if (!AllDigits(kStart.In(b)) || !AllDigits(kEnd.In(b)))
    return QueryError(context, text::kSimQueryDates, "dates " + std::string(b.substr(96, 16)));
  const std::string code(TrimRight(kCode.In(b)));
  const char match = kMatch.In(b)[0];
  std::vector<BookOrder> selected;
  for (const BookOrder& o : context.book.Orders()) {
    if (!IsFo(o) || !SameAccount(o, branch, account)) continue;
    if (!code.empty() && o.order.code != code && o.order.code2 != code) continue;
    // Dates are compared as strings, not as numbers.
    if (o.date < kStart.In(b) || o.date > kEnd.In(b)) continue;
    // Match '1' keeps only orders with fills, '2' keeps only unfilled ones, and any other byte
    // keeps all of them.
    if ((match == '1' && o.filled == 0) || (match == '2' && o.filled != 0)) continue;
    selected.push_back(o);
  }
  size_t start = 0;
  // A next key that matches no selected order leaves start at the end and gives an empty page; if
  // several orders match, the last one wins.
  if (!first_page) {
    const std::string next(TrimRight(kNext.In(b)));
    start = selected.size();
    for (size_t i = 0; i < selected.size(); ++i)
      if (selected[i].sequence == next) start = i;
  }
  // With page_size 20 and 45 orders, the pages cover 0-19, 20-39 and 40-44. The first two pages
  // flag "0001" and name orders 20 and 40 as their next keys.
  const size_t end = std::min(selected.size(), start + context.config.page_size);
  const bool more = end < selected.size();
  std::string next_key = more ? selected[end].sequence : "";
  next_key.resize(16, ' ');
  // The reply head is the more flag, "0016", the 16-byte next key, 16 blank previous-key bytes,
  // and then a three-digit record count.
  std::string reply = std::string(more ? "0001" : "0000") + "0016" + next_key + std::string(16, ' ') +
                      ZeroPadded(static_cast<int64_t>(end - start), 3);
  for (size_t i = start; i < end; ++i) reply += OrderQueryRecord(selected[i]);
  context.note = "order query of " + branch + "-" + account + ": records " + std::to_string(start + 1) + " to " +
                 std::to_string(end) + " of " + std::to_string(selected.size()) + (more ? ", more follow" : "");
  return Reply{reply};
}

std::optional<Reply> HandleReturnedOrderQuery(HandlerContext& context, const Request& request) {
  Reply refusal;
  const User* user = QueryUser(context, &refusal);
  if (!user) return refusal;
  std::string_view b = request.body;
  // The body is only the 7-byte branch and the 7-byte account, taken as they are, blanks included.
  if (b.size() != 14) return MalformedQuery(context, "returned-order query of " + std::to_string(b.size()) + " bytes");
  const std::string branch(b.substr(0, 7)), account(b.substr(7, 7));
  if (auto refusal = AccountRefusal(context, *user, 'F', branch, account)) return refusal;
  std::string records;
  int count = 0;
  for (const BookOrder& o : context.book.Orders()) {
    // Only cancelled orders count as returned.
    if (!IsFo(o) || !SameAccount(o, branch, account) || o.state != OrderState::kCancelled) continue;
    records += OrderQueryRecord(o);
    ++count;
  }
  context.note = "returned orders of " + branch + "-" + account + ": " + std::to_string(count);
  return Reply{ZeroPadded(count, 3) + records};
}

std::optional<Reply> HandleUnsettledQuery(HandlerContext& context, const Request& request) {
  using namespace positions;
  Reply refusal;
  const User* user = QueryUser(context, &refusal);
  if (!user) return refusal;
  std::string_view b = request.body;
  if (b.size() != kSize) return MalformedQuery(context, "position query of " + std::to_string(b.size()) + " bytes");
  if (kUser.In(b) != PaddedId(*user) || kGroupFlag.In(b) != "0" || !AllOf(kGroup.In(b), ' ') ||
      kMarket.In(b) != "F" || kFiller.In(b) != " ")
    return MalformedQuery(context, "position query [" + std::string(b) + "]");
  const std::string branch(kBranch.In(b)), account(kAccount.In(b));
  if (auto refusal = AccountRefusal(context, *user, 'F', branch, account)) return refusal;
  std::string records;
  int count = 0;
  for (const BookOrder& o : context.book.Orders()) {
    if (!IsFo(o) || !SameAccount(o, branch, account) || o.filled == 0) continue;
    // An order with code2 set yields one position record per leg, so count counts records, not
    // orders.
    const int legs = o.order.code2.empty() ? 1 : 2;
    for (int leg = 1; leg <= legs; ++leg, ++count) records += PositionRecord(o, leg);
  }
  // The head starts from the request's paging bytes with the flag forced to "0000". It then copies
  // request bytes 16 to 57, user through account. The four-digit record count goes at 58.
  std::string head(kPositionHeadSize, ' ');
  head.replace(0, 16, kPaging.In(b));
  head.replace(0, 4, "0000");
  head.replace(16, 42, b.substr(16, 42));
  head.replace(58, 4, ZeroPadded(count, 4));
  context.note = "unsettled positions of " + branch + "-" + account + ": " + std::to_string(count);
  return Reply{head + records};
}

}  // namespace q6sim
