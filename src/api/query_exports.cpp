// The query exports and the report recall: thin over the query flows, with
// the ports wired to the process's account table, transport, clock and log.
// Result strings are the caller's to free.
#include "api/process.h"
#include "api/table_bound.h"
#include "api/result.h"
#include "queries/account_info.h"
#include "queries/order_query.h"
#include "queries/query_rate_limit.h"
#include "queries/report_recall_query.h"
#include "queries/stock_balance.h"
#include "queries/unsettled_query.h"

namespace {

using q6::queries::ArgOf;

// The rate limits of fo_unsettled_qry, which live as long as the account
// records.
q6::queries::QueryRateLimits& RateLimits(const q6::AccountTable& table) {
  // Never destroyed: callers may race exit.
  static auto* limits = new q6::api::TableBound<q6::queries::QueryRateLimits>(table);
  // The bound limits are made once, on the first call, over the table passed then; later calls
  // return Current() from that same binding.
  return limits->Current();
}

// The ports over the process, for one call.
struct ProcessPorts {
  // Members initialise in declaration order: process first, then log over process.log, then ports
  // using log. Moving ports above log would bind the ports to a log not yet built.
  q6::Process& process = q6::TheProcess();
  q6::api::ProcessLineLog log{process.log};
  // The rate limits are fetched again for every query call, since a fresh ProcessPorts is made
  // each time.
  q6::queries::QueryPorts ports{process.session.accounts, process.channel, RateLimits(process.session.accounts),
                                process.clock, log};

  // Flags and user id are read anew on every call; the user id is taken by value.
  q6::queries::QuerySession Session() const {
    return {process.session.flags.Test(q6::kInitialized), process.session.flags.Test(q6::kCertVerified),
            process.session.user_id.Get()};
  }
};

template <typename Flow>
q6_result Run(Flow flow) {
  // p lives until MakeResult returns, so the references inside ports stay valid for the whole
  // flow.
  ProcessPorts p;
  return q6::MakeResult(flow(p.ports, p.Session()));
}

}  // namespace

extern "C" {

// Eleven arguments, in UnsettledArgs' member order; time_out is the last field.
Q6_API q6_result fo_unsettled_qry(const char* flag, const char* leng, const char* next, const char* prev,
                                  const char* gnbu, const char* group_name, const char* branch, const char* acct,
                                  const char* type1, const char* type2, const char* time_out) {
  q6::queries::UnsettledArgs args{ArgOf(flag),   ArgOf(leng),   ArgOf(next),  ArgOf(prev),
                                  ArgOf(gnbu),   ArgOf(group_name), ArgOf(branch), ArgOf(acct),
                                  ArgOf(type1),  ArgOf(type2),  ArgOf(time_out)};
  return Run([&](auto& ports, const auto& session) { return q6::queries::FoUnsettledQry(ports, session, args); });
}

Q6_API q6_result fo_order_qry2(const char* branch, const char* acct, const char* code, const char* ord_match_flag,
                               const char* ord_type, const char* oct_type, const char* is_daily,
                               const char* start_date, const char* end_date, const char* preorder,
                               const char* source) {
  // The two trailing fields, preorder and source, are what set fo_order_qry2 apart from
  // fo_order_qry.
  q6::queries::OrderQueryArgs args{ArgOf(branch),   ArgOf(acct),       ArgOf(code),     ArgOf(ord_match_flag),
                                   ArgOf(ord_type), ArgOf(oct_type),   ArgOf(is_daily), ArgOf(start_date),
                                   ArgOf(end_date), ArgOf(preorder),   ArgOf(source)};
  return Run([&](auto& ports, const auto& session) { return q6::queries::FoOrderQry2(ports, session, args); });
}

Q6_API q6_result fo_order_qry(const char* branch, const char* acct, const char* code, const char* ord_match_flag,
                              const char* ord_type, const char* oct_type, const char* is_daily,
                              const char* start_date, const char* end_date) {
  // Same argument struct as fo_order_qry2, with preorder and source left as nullopt, and the
  // FoOrderQry flow.
  q6::queries::OrderQueryArgs args{ArgOf(branch),   ArgOf(acct),     ArgOf(code),     ArgOf(ord_match_flag),
                                   ArgOf(ord_type), ArgOf(oct_type), ArgOf(is_daily), ArgOf(start_date),
                                   ArgOf(end_date), std::nullopt,    std::nullopt};
  return Run([&](auto& ports, const auto& session) { return q6::queries::FoOrderQry(ports, session, args); });
}

Q6_API q6_result fo_returned_order_qry(const char* branch, const char* acct) {
  return Run([&](auto& ports, const auto& session) {
    // Branch and account go straight to the flow, with no argument struct.
    return q6::queries::FoReturnedOrderQry(ports, session, ArgOf(branch), ArgOf(acct));
  });
}

Q6_API q6_result stock_balance_qry(const char* flag, const char* leng, const char* next, const char* prev,
                                   const char* gnbu, const char* group_name, const char* branch, const char* acct,
                                   const char* time_out) {
  // The same paging fields as the unsettled query (flag, leng, next, prev, gnbu, group_name),
  // without type1 and type2.
  q6::queries::StockBalanceArgs args{ArgOf(flag), ArgOf(leng),       ArgOf(next),   ArgOf(prev),    ArgOf(gnbu),
                                     ArgOf(group_name), ArgOf(branch), ArgOf(acct), ArgOf(time_out)};
  return Run([&](auto& ports, const auto& session) { return q6::queries::StockBalanceQry(ports, session, args); });
}

Q6_API q6_result stock_balance_sum(const char* branch, const char* acct, const char* ttype, const char* action) {
  q6::queries::BalanceSumArgs args{ArgOf(branch), ArgOf(acct), ArgOf(ttype), ArgOf(action)};
  // Four fields in BalanceSumArgs order: branch, account, ttype, action.
  return Run([&](auto& ports, const auto& session) { return q6::queries::StockBalanceSum(ports, session, args); });
}

Q6_API q6_result stock_balance_detail(const char* branch, const char* acct, const char* stock, const char* ttype) {
  q6::queries::BalanceDetailArgs args{ArgOf(branch), ArgOf(acct), ArgOf(stock), ArgOf(ttype)};
  // Unlike the sum, the detail takes a stock code in third place and ttype last.
  return Run(
      [&](auto& ports, const auto& session) { return q6::queries::StockBalanceDetail(ports, session, args); });
}

Q6_API q6_result fo_get_day_info(const char* branch, const char* account) {
  return Run([&](auto& ports, const auto& session) {
    return q6::queries::FoGetDayInfo(ports, session, ArgOf(branch), ArgOf(account));
  });
}

Q6_API q6_result fo_get_hist_info(const char* branch, const char* account, const char* sdate, const char* edate) {
  return Run([&](auto& ports, const auto& session) {
    // The date range is passed as given; any check of it belongs to the flow.
    return q6::queries::FoGetHistInfo(ports, session, ArgOf(branch), ArgOf(account), ArgOf(sdate), ArgOf(edate));
  });
}

Q6_API q6_result get_response(void) {
  // The lambda captures nothing; the recall needs only the ports and the session facts.
  return Run([](auto& ports, const auto& session) { return q6::queries::GetResponse(ports, session); });
}

}  // extern "C"
