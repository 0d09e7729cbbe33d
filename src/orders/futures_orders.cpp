#include "orders/futures_orders.h"

#include "orders/change_cancel_orders.h"

namespace q6::orders {

std::string FutureOrder(OrderPorts& ports, const SessionFacts& session, const FuturesOrderFields& a) {
  LogLine(ports.log, kOrderLogCalls, text::kOrderLogText, __LINE__, kFutureOrderExport.name);
  if (auto refusal = SessionRefusal(session)) return LogRefusal(ports, *refusal);
  LogLine(ports.log, kOrderLogCalls, text::kOrderLogFutureOrder, __LINE__, Shown(a.buy_sell).c_str(),
          Shown(a.branch).c_str(), Shown(a.account).c_str(), Shown(a.code).c_str(), Shown(a.price).c_str(),
          Shown(a.qty).c_str(), Shown(a.price_type).c_str(), Shown(a.time_in_force).c_str(),
          Shown(a.oct_type).c_str());
  if (auto refusal = CheckFuturesOrder(a)) return LogRefusal(ports, *refusal);
  if (!RateGateAdmits(ports, *a.branch, *a.account)) return text::kOrderRateRefused;
  TakenToken token = ports.tokens.TakeSignToken(*a.branch, *a.account);
  if (!token.ok) return LogRefusal(ports, token.error);
  Built built = BuildFuturesOrderRecord(a, session.login_flag, ports.accounts);
  if (!built.ok()) return built.refusal();
  return SendAndCompose(ports, session, kFutureOrderExport,
                        OrderBody(token.token, session.user_id, UserIdPart::kFirstTen, built.record()));
}

std::string FutureChange(OrderPorts& ports, const SessionFacts& session, const PriceChangeFields& args) {
  return PriceChangeFlow(ports, session, Market::kFutures, args);
}

std::string FutureCancel(OrderPorts& ports, const SessionFacts& session, const CancelFields& args) {
  return CancelFlow(ports, session, Market::kFutures, args);
}

}  // namespace q6::orders
