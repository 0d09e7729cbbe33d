#include "orders/fo_orders.h"

namespace q6::orders {
namespace {

// A new futures or options order goes through one flow. The two exports
// are described alike except in three places, which this says.
struct NewFoOrder {
  const OrderExport& order;
  // future_order checks the session before it logs its arguments;
  // option_order logs them first.
  bool session_check_first;
  // future_order logs a TakeSignToken refusal; option_order returns it
  // without a log line.
  bool log_token_failure;
  // future_order sends at most the first ten characters of the user id;
  // option_order sends it whole.
  UserIdPart user_id;
};

constexpr NewFoOrder kFutureOrder{kFutureOrderExport, true, true, UserIdPart::kFirstTen};
constexpr NewFoOrder kOptionOrder{kOptionOrderExport, false, false, UserIdPart::kWhole};

// What differs by the fields' kind: the argument line, the checks made
// before the rate gate, and the record.
void LogArguments(OrderLog& log, const FuturesOrderFields& a) {
  LogLine(log, kLogCalls, text::kOrderLogFutureOrder, __LINE__, Shown(a.buy_sell).c_str(), Shown(a.branch).c_str(),
          Shown(a.account).c_str(), Shown(a.code).c_str(), Shown(a.price).c_str(), Shown(a.qty).c_str(),
          Shown(a.price_type).c_str(), Shown(a.time_in_force).c_str(), Shown(a.oct_type).c_str());
}

void LogArguments(OrderLog& log, const OptionsOrderFields& a) {
  LogLine(log, kLogCalls, text::kOrderLogOptionOrder, __LINE__, Shown(a.buy_sell).c_str(), Shown(a.branch).c_str(),
          Shown(a.account).c_str(), Shown(a.code).c_str(), Shown(a.price).c_str(), Shown(a.qty).c_str(),
          Shown(a.price_type).c_str(), Shown(a.time_in_force).c_str(), Shown(a.oct_type).c_str(),
          Shown(a.combo_flag).c_str(), Shown(a.buy_sell2).c_str(), Shown(a.code2).c_str());
}

std::optional<std::string_view> Check(const FuturesOrderFields& a) { return CheckFuturesOrder(a); }
std::optional<std::string_view> Check(const OptionsOrderFields& a) { return CheckOptionsOrder(a); }

Built Build(const FuturesOrderFields& a, std::string_view login_flag, const AccountLookup& accounts) {
  return BuildFuturesOrderRecord(a, login_flag, accounts);
}
Built Build(const OptionsOrderFields& a, std::string_view login_flag, const AccountLookup& accounts) {
  return BuildOptionsOrderRecord(a, login_flag, accounts);
}

// Session checks and the argument line (in the export's order), argument
// checks, rate gate, token, record, send and result.
template <typename Fields>
std::string NewFoOrderFlow(OrderPorts& ports, const SessionFacts& session, const NewFoOrder& kind, const Fields& a) {
  LogLine(ports.log, kLogCalls, text::kOrderLogText, __LINE__, kind.order.name);
  const std::optional<std::string> not_ready = SessionRefusal(session);
  if (kind.session_check_first && not_ready) return LogRefusal(ports, *not_ready);
  LogArguments(ports.log, a);
  if (not_ready) return LogRefusal(ports, *not_ready);
  if (const auto refusal = Check(a)) return LogRefusal(ports, *refusal);
  if (!RateGateAdmits(ports, TextOf(a.branch), TextOf(a.account))) return text::kOrderRateRefused;
  TakenToken token = ports.tokens.TakeSignToken(TextOf(a.branch), TextOf(a.account));
  if (!token.ok) return kind.log_token_failure ? LogRefusal(ports, token.error) : token.error;
  const Built built = Build(a, session.login_flag, ports.accounts);
  if (!built.ok()) return built.refusal();
  BodyRoom::Lease room = BodyRoom::Take();
  return SendAndCompose(ports, session, kind.order,
                        OrderBody(room, token.token, session.user_id, kind.user_id, built.record()));
}

// The price changes of both markets: session checks, argument checks,
// token, record; then the direct send of the price-change path
// (RequestChannel::SendDirect) and its own results. The body carries the
// first 10 characters of the user id.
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
  Built built = BuildPriceChangeRecord(market, a, session.login_flag);
  if (!built.ok()) return LogRefusal(ports, built.refusal());
  BodyRoom::Lease room = BodyRoom::Take();
  return SendChangeDirect(ports, session, name,
                          OrderBody(room, token.token, session.user_id, UserIdPart::kFirstTen, built.record()));
}

// The cancels of both markets: session checks, argument checks, token,
// record, send with kTrFutureOrder and the common result.
std::string CancelFlow(OrderPorts& ports, const SessionFacts& session, Market market, const CancelFields& a) {
  const OrderExport& order = market == Market::kFutures ? kFutureCancelExport : kOptionCancelExport;
  LogLine(ports.log, kLogCalls, text::kOrderLogText, __LINE__, order.name);
  if (auto refusal = SessionRefusal(session)) return LogRefusal(ports, *refusal);
  LogLine(ports.log, kLogCalls,
          market == Market::kFutures ? text::kOrderLogFutureCancel : text::kOrderLogOptionCancel, __LINE__,
          Shown(a.branch).c_str(), Shown(a.account).c_str(), Shown(a.code).c_str(), Shown(a.ord_seq).c_str(),
          Shown(a.ord_num).c_str(), Shown(a.oct_type).c_str(), Shown(a.pre_order).c_str());
  if (auto refusal = CheckCancel(market, a)) return LogRefusal(ports, *refusal);
  TakenToken token = ports.tokens.TakeSignToken(*a.branch, *a.account);
  if (!token.ok) return LogRefusal(ports, token.error);
  Built built = BuildCancelRecord(market, a, ports.accounts);
  if (!built.ok()) return LogRefusal(ports, built.refusal());
  BodyRoom::Lease room = BodyRoom::Take();
  return SendAndCompose(ports, session, order,
                        OrderBody(room, token.token, session.user_id, UserIdPart::kWhole, built.record()));
}

}  // namespace

std::string FutureOrder(OrderPorts& ports, const SessionFacts& session, const FuturesOrderFields& args) {
  return NewFoOrderFlow(ports, session, kFutureOrder, args);
}

std::string OptionOrder(OrderPorts& ports, const SessionFacts& session, const OptionsOrderFields& args) {
  return NewFoOrderFlow(ports, session, kOptionOrder, args);
}

std::string FutureChange(OrderPorts& p, const SessionFacts& s, const PriceChangeFields& a) { return PriceChangeFlow(p, s, Market::kFutures, a); }
std::string FutureCancel(OrderPorts& p, const SessionFacts& s, const CancelFields& a) { return CancelFlow(p, s, Market::kFutures, a); }
std::string OptionChange(OrderPorts& p, const SessionFacts& s, const PriceChangeFields& a) { return PriceChangeFlow(p, s, Market::kOptions, a); }
std::string OptionCancel(OrderPorts& p, const SessionFacts& s, const CancelFields& a) { return CancelFlow(p, s, Market::kOptions, a); }

}  // namespace q6::orders
