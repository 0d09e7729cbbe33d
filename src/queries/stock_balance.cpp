/*
 * Builds the fixed-width bodies of the three balance queries, checks argument lengths and the
 * account table, and sends them. For the profit-and-loss pair, the reply goes through
 * TrimTrailingSpace and then SkipElFields. Only stock_balance_qry passes BeginQuery's session
 * checks; the other two call it just for its entry line and ignore what it returns.
 */
#include "queries/stock_balance.h"

#include "platform/cp950_text.h"
#include "q6/texts.h"
#include "queries/fixed_text.h"
#include "queries/query_steps.h"

namespace q6::queries {
namespace {

constexpr QueryExport kStockBalance{"stock_balance_qry", net::kTrStockBalance, "TR_STOCK_BALANCE_QRY"};
// The sum and detail exports share one request code and one failure name, and differ only in the
// name they are sent and logged under.
constexpr QueryExport kBalanceSum{"stock_balance_sum", net::kTrStockBalanceSummary, "TR_MOB_STOCK_BALANCE"};
constexpr QueryExport kBalanceDetail{"stock_balance_detail", net::kTrStockBalanceSummary, "TR_MOB_STOCK_BALANCE"};

// "el" itself counts as the first of these fields.
constexpr size_t kElFields = 6;

// The same set as the C-locale isspace: space, tab, line feed, vertical tab, form feed and
// carriage return.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string ProfitLossReply(QueryPorts& ports, const QueryExport& query, const std::string& body) {
  Exchange reply = SendQuery(ports, query, body);
  if (!reply.sent) return reply.text;
  // A failed send returns its failure text untouched. The reply view is trimmed first, so a
  // trailing field can be cut but never an inner one.
  return std::string(SkipElFields(TrimTrailingSpace(reply.text)));
}

// The head of both profit-and-loss bodies: the query's name, the user, the
// market and the account.
template <class ProfitLossArgs>
FixedText ProfitLossHead(std::string_view name, const ProfitLossArgs& a, std::string_view user_id) {
  FixedText head;
  // Field widths 30+10+1+7+7 make a 55-byte head. Sum adds 6+1+1+3 to reach 66, and detail adds
  // 6+1+16 to reach 78.
  head.Field(name, 30).Field(user_id, 10).Field("S", 1).Field(TextOf(a.branch), 7).Field(TextOf(a.acct), 7);
  return head;
}

}  // namespace

std::string StockBalanceBody(const StockBalanceArgs& a, std::string_view user_id) {
  const std::string_view gnbu = TextOf(a.gnbu);
  // Only gnbu's first byte decides. "1" sends the group name with blank branch and account, "0"
  // sends branch and account with a blank group name, and any other value leaves all three blank.
  // StockBalanceQry refuses that last case before building.
  const bool group = gnbu.substr(0, 1) == "1";
  const bool single = gnbu.substr(0, 1) == "0";
  return PagingHead(a, user_id)
      .FirstByte(gnbu)
      .Field(group ? TextOf(a.group_name) : "", 16)
      .Field(single ? TextOf(a.branch) : "", 8)
      .Field(single ? TextOf(a.acct) : "", 7)
      .str();
}

std::string BalanceSumBody(const BalanceSumArgs& a, std::string_view user_id) {
  return ProfitLossHead("UnRealPrtlosSum", a, user_id)
      .Field("", 6)
      .FirstByte(TextOf(a.ttype))
      .FirstByte(TextOf(a.action))
      .Field("ALL", 3)
      .str();
}

std::string BalanceDetailBody(const BalanceDetailArgs& a, std::string_view user_id) {
  return ProfitLossHead("UnRealPrtlosDetail", a, user_id)
      .Field(TextOf(a.stock), 6)
      .FirstByte(TextOf(a.ttype))
      .Field("0000000000000000", 16)
      .str();
}

std::string_view TrimTrailingSpace(std::string_view reply) {
  size_t end = 0;  // just past the last character that is not white space
  for (size_t i = 0; i < reply.size();) {
    const size_t width = platform::Cp950CharWidth(reply, i);
    // `end` moves past double-byte characters and non-space bytes only, so the final run of white
    // space is left out. Example: "AB \r\n" gives end 2 and returns "AB".
    if (width == 2 || !IsSpace(reply[i])) end = i + width;
    i += width;
  }
  return reply.substr(0, end);
}

std::string_view SkipElFields(std::string_view reply) {
  if (reply.substr(0, 3) != "el,") return reply;
  size_t at = 0;
  // Each pass moves `at` just past the next comma. Example: "el,a,b,c,d,e,f" skips el, a, b, c, d
  // and e and returns "f". Once the commas run out, `at` stays where the last one left it.
  for (size_t field = 0; field < kElFields; ++field) {
    for (size_t i = at; i < reply.size(); i += platform::Cp950CharWidth(reply, i)) {
      if (reply[i] == ',') {
        at = i + 1;
        break;
      }
    }
  }
  return reply.substr(at);
}

std::string StockBalanceQry(QueryPorts& ports, const QuerySession& session, const StockBalanceArgs& a) {
  if (auto refusal = BeginQuery(ports, session, kStockBalance)) return *refusal;
  LogLine(ports.log, kLogCalls, text::kQueryLogBalanceArgs, "q6", __LINE__, Shown(a.flag).c_str(),
          Shown(a.leng).c_str(), Shown(a.next).c_str(), Shown(a.prev).c_str(), Shown(a.gnbu).c_str(),
          Shown(a.group_name).c_str(), Shown(a.branch).c_str(), Shown(a.acct).c_str(), Shown(a.time_out).c_str());
  // Lengths are checked before the account lookup, and the account is checked before gnbu's value.
  // An unknown account is therefore reported even when gnbu is bad.
  if (!AtMost(a.group_name, 16) || !AtMost(a.branch, 8) || !AtMost(a.acct, 7) || !AtMost(a.gnbu, 1)) {
    return text::kQueryLengthWrong;
  }
  if (!ports.accounts.Contains(TextOf(a.branch), TextOf(a.acct))) return text::kQueryAccountUnknown;
  if (TextOf(a.gnbu) != "0" && TextOf(a.gnbu) != "1") return text::kQueryGnbuInvalid;
  const std::string body = StockBalanceBody(a, session.user_id);
  LogLine(ports.log, kLogCalls, "q6(%d): stock balance query\r\n", __LINE__);
  return SendQuery(ports, kStockBalance, body).text;
}

std::string StockBalanceSum(QueryPorts& ports, const QuerySession& session, const BalanceSumArgs& a) {
  BeginQuery(ports, session, kBalanceSum, /*session_checks=*/false);
  LogLine(ports.log, kLogCalls, text::kQueryLogBalanceSumArgs, "q6", __LINE__, Shown(a.branch).c_str(),
          Shown(a.acct).c_str(), Shown(a.ttype).c_str(), Shown(a.action).c_str());
  // ttype and action need only be present, since the body takes just their first byte.
  if (!AtMost(a.branch, 8) || !AtMost(a.acct, 7) || !a.ttype || !a.action) return text::kQueryLengthWrong;
  if (!ports.accounts.Contains(TextOf(a.branch), TextOf(a.acct))) return text::kQueryAccountUnknown;
  return ProfitLossReply(ports, kBalanceSum, BalanceSumBody(a, session.user_id));
}

std::string StockBalanceDetail(QueryPorts& ports, const QuerySession& session, const BalanceDetailArgs& a) {
  BeginQuery(ports, session, kBalanceDetail, /*session_checks=*/false);
  LogLine(ports.log, kLogCalls, text::kQueryLogBalanceDetailArgs, "q6", __LINE__, Shown(a.branch).c_str(),
          Shown(a.acct).c_str(), Shown(a.stock).c_str(), Shown(a.ttype).c_str());
  // As in the sum query, ttype need only be present.
  if (!AtMost(a.branch, 8) || !AtMost(a.acct, 7) || !AtMost(a.stock, 6) || !a.ttype) return text::kQueryLengthWrong;
  if (!ports.accounts.Contains(TextOf(a.branch), TextOf(a.acct))) return text::kQueryAccountUnknown;
  return ProfitLossReply(ports, kBalanceDetail, BalanceDetailBody(a, session.user_id));
}

}  // namespace q6::queries
