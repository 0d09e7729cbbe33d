// The stock balance queries: stock_balance_qry for one account or a named
// group (the reply is handed back as it is), and stock_balance_sum /
// stock_balance_detail for the unrealised profit and loss, which need no
// certified session and whose replies lose their trailing white space and,
// when they start with "el,", their first six comma-separated fields.
#pragma once

#include <string>
#include <string_view>

#include "queries/query_args.h"
#include "queries/query_ports.h"

namespace q6::queries {


struct StockBalanceArgs {
  Arg flag, leng, next, prev, gnbu, group_name, branch, acct, time_out;
};
struct BalanceSumArgs {
  Arg branch, acct, ttype, action;
};
struct BalanceDetailArgs {
  Arg branch, acct, stock, ttype;
};

// The 58-byte body: branch and account for gnbu "0", the group name for "1".
std::string StockBalanceBody(const StockBalanceArgs& args, std::string_view user_id);
// The 66-byte and 78-byte profit-and-loss bodies.
std::string BalanceSumBody(const BalanceSumArgs& args, std::string_view user_id);
std::string BalanceDetailBody(const BalanceDetailArgs& args, std::string_view user_id);

// The reply cut at the start of its final run of white space; a
// double-byte character is one character and never white space.
std::string_view TrimTrailingSpace(std::string_view reply);
// After "el,", six comma-separated fields are skipped (fewer when the
// commas run out); other texts are returned whole.
std::string_view SkipElFields(std::string_view reply);

std::string StockBalanceQry(QueryPorts& ports, const QuerySession& session, const StockBalanceArgs& args);
std::string StockBalanceSum(QueryPorts& ports, const QuerySession& session, const BalanceSumArgs& args);
std::string StockBalanceDetail(QueryPorts& ports, const QuerySession& session, const BalanceDetailArgs& args);

}  // namespace q6::queries
