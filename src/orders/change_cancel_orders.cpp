/*
 * Runs the price-change and cancel requests of either market. Each one checks the session, then
 * its arguments, takes a sign token for the branch and account, builds the record and sends it.
 * The price change goes out by the direct change send with the first ten characters of the user
 * id. The cancel goes through the common send-and-compose with the whole user id and the export
 * that names its result text. Refusals are logged and returned as the result text.
 */
#include "orders/change_cancel_orders.h"

namespace q6::orders {

std::string PriceChangeFlow(OrderPorts& ports, const SessionFacts& session, Market market,
                            const PriceChangeFields& a) {
  const char* name = market == Market::kFutures ? "future_change" : "option_change";
  LogLine(ports.log, kLogCalls, text::kOrderLogText, __LINE__, name);
  // option_change checks the session as future_change does: without it an
  // order change would go out, or fail late, on a session that cannot order.
  if (auto refusal = SessionRefusal(session)) return LogRefusal(ports, *refusal);
  if (auto refusal = CheckPriceChange(market, a)) return LogRefusal(ports, *refusal);
  TakenToken token = ports.tokens.TakeSignToken(TextOf(a.branch), TextOf(a.account));
  if (!token.ok) return LogRefusal(ports, token.error);
  // BuildPriceChangeRecord runs CheckPriceChange again, so a refusal here repeats the check just
  // passed.
  Built built = BuildPriceChangeRecord(market, a, session.login_flag);
  if (!built.ok()) return LogRefusal(ports, built.refusal());
  return SendChangeDirect(ports, session, name,
                          OrderBody(token.token, session.user_id, UserIdPart::kFirstTen, built.record()));
}

std::string CancelFlow(OrderPorts& ports, const SessionFacts& session, Market market, const CancelFields& a) {
  const OrderExport& order = market == Market::kFutures ? kFutureCancelExport : kOptionCancelExport;
  LogLine(ports.log, kLogCalls, text::kOrderLogText, __LINE__, order.name);
  if (auto refusal = SessionRefusal(session)) return LogRefusal(ports, *refusal);
  // The argument line is written only after the session check passes, so a refused session logs
  // just the export's name.
  LogLine(ports.log, kLogCalls,
          market == Market::kFutures ? text::kOrderLogFutureCancel : text::kOrderLogOptionCancel, __LINE__,
          Shown(a.branch).c_str(), Shown(a.account).c_str(), Shown(a.code).c_str(), Shown(a.ord_seq).c_str(),
          Shown(a.ord_num).c_str(), Shown(a.oct_type).c_str(), Shown(a.pre_order).c_str());
  if (auto refusal = CheckCancel(market, a)) return LogRefusal(ports, *refusal);
  TakenToken token = ports.tokens.TakeSignToken(*a.branch, *a.account);
  if (!token.ok) return LogRefusal(ports, token.error);
  Built built = BuildCancelRecord(market, a, ports.accounts);
  if (!built.ok()) return LogRefusal(ports, built.refusal());
  return SendAndCompose(ports, session, order,
                        OrderBody(token.token, session.user_id, UserIdPart::kWhole, built.record()));
}

}  // namespace q6::orders
