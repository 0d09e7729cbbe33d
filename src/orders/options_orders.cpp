#include "orders/options_orders.h"

#include "orders/change_cancel_orders.h"

namespace q6::orders {

std::string OptionOrder(OrderPorts& ports, const SessionFacts& session, const OptionsOrderFields& a) {
  LogLine(ports.log, kOrderLogCalls, text::kOrderLogText, __LINE__, kOptionOrderExport.name);
  LogLine(ports.log, kOrderLogCalls, text::kOrderLogOptionOrder, __LINE__, Shown(a.buy_sell).c_str(),
          Shown(a.branch).c_str(), Shown(a.account).c_str(), Shown(a.code).c_str(), Shown(a.price).c_str(),
          Shown(a.qty).c_str(), Shown(a.price_type).c_str(), Shown(a.time_in_force).c_str(),
          Shown(a.oct_type).c_str(), Shown(a.combo_flag).c_str(), Shown(a.buy_sell2).c_str(),
          Shown(a.code2).c_str());
  if (auto refusal = SessionRefusal(session)) return LogRefusal(ports, *refusal);
  if (auto refusal = CheckOptionsOrder(a)) return LogRefusal(ports, *refusal);
  if (!RateGateAdmits(ports, *a.branch, *a.account)) return text::kOrderRateRefused;
  TakenToken token = ports.tokens.TakeSignToken(*a.branch, *a.account);
  if (!token.ok) return token.error;
  Built built = BuildOptionsOrderRecord(a, session.login_flag, ports.accounts);
  if (!built.ok()) return built.refusal();
  return SendAndCompose(ports, session, kOptionOrderExport,
                        OrderBody(token.token, session.user_id, UserIdPart::kWhole, built.record()));
}

std::string OptionChange(OrderPorts& ports, const SessionFacts& session, const PriceChangeFields& args) {
  return PriceChangeFlow(ports, session, Market::kOptions, args);
}

std::string OptionCancel(OrderPorts& ports, const SessionFacts& session, const CancelFields& args) {
  return CancelFlow(ports, session, Market::kOptions, args);
}

}  // namespace q6::orders
