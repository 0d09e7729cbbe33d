// The futures and options order queries: fo_order_qry2 pages through the
// server's order list for a date range and joins the pages into one result
// (at most kMaxOrderRecords records); fo_order_qry is the same with
// `preorder` and `source` blank; fo_returned_order_qry fetches the returned
// orders in one request and hands the reply back as it is.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "queries/query_args.h"
#include "queries/query_ports.h"

namespace q6::queries {

inline constexpr size_t kMaxOrderRecords = 999;
inline constexpr size_t kOrderPageHead = 43;
inline constexpr size_t kOrderRecord = 193;
// Some servers send records of 189 bytes; a page whose length fits only
// that width is cut at 189 bytes per record.
inline constexpr size_t kOrderShortRecord = 189;
inline constexpr std::string_view kFirstPageFlag = "0000";
inline constexpr std::string_view kNextPageFlag = "0001";

struct OrderQueryArgs {
  Arg branch, acct, code, ord_match_flag, ord_type, oct_type, is_daily, start_date, end_date, preorder, source;
};

// The request body of one page: `flag` "0000" for the first page, "0001"
// after; `next_key` blank for the first page, else the key the previous
// page gave (blank-padded to 16).
std::string OrderQueryBody(const OrderQueryArgs& args, std::string_view user_id, std::string_view flag,
                           std::string_view next_key);

// One reply page as read: whether another page follows, its key, and the
// records it carries, each cut within the page.
struct OrderPage {
  bool more = false;
  std::string next_key;
  std::vector<std::string_view> records;  // views into the reply
};
OrderPage ReadOrderPage(std::string_view reply);

// The result is built in place: the 43-byte head, then the records as they
// come; OrderQueryResult writes the count (at most kMaxOrderRecords) into
// the head, or gives "期間內無相關紀錄" when there are none.
std::string OrderQueryHead();
std::string OrderQueryResult(size_t count, std::string joined);

std::string FoOrderQry2(QueryPorts& ports, const QuerySession& session, const OrderQueryArgs& args);
// Any `preorder` and `source` in `args` are replaced by a blank.
std::string FoOrderQry(QueryPorts& ports, const QuerySession& session, OrderQueryArgs args);

std::string FoReturnedOrderQry(QueryPorts& ports, const QuerySession& session, const Arg& branch, const Arg& acct);

}  // namespace q6::queries
