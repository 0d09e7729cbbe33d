/*
 * Futures entry points: FutureOrder hands NewFoOrderFlow the future_order settings in
 * kFutureOrder, the branch and account text and three callbacks (log the call's nine arguments,
 * run CheckFuturesOrder, build the 194-byte record from the session's login flag and the account
 * lookup), leaving to the flow when each one runs. FutureChange and FutureCancel pass
 * Market::kFutures to the price-change and cancel flows that options share.
 */
#include "orders/futures_orders.h"

#include "orders/change_cancel_orders.h"

namespace q6::orders {

namespace {

// Where future_order departs from option_order (see NewFoOrder).
constexpr NewFoOrder kFutureOrder{kFutureOrderExport, true, true, UserIdPart::kFirstTen};

}  // namespace

// The callbacks capture a, ports and session by reference, so they are valid only while
// NewFoOrderFlow runs and must not be kept past it.
std::string FutureOrder(OrderPorts& ports, const SessionFacts& session, const FuturesOrderFields& a) {
  return NewFoOrderFlow(
      ports, session, kFutureOrder, TextOf(a.branch), TextOf(a.account),
      [&] {
        LogLine(ports.log, kLogCalls, text::kOrderLogFutureOrder, __LINE__, Shown(a.buy_sell).c_str(),
                Shown(a.branch).c_str(), Shown(a.account).c_str(), Shown(a.code).c_str(), Shown(a.price).c_str(),
                Shown(a.qty).c_str(), Shown(a.price_type).c_str(), Shown(a.time_in_force).c_str(),
                Shown(a.oct_type).c_str());
      },
      [&] { return CheckFuturesOrder(a); },
      [&] { return BuildFuturesOrderRecord(a, session.login_flag, ports.accounts); });
}

std::string FutureChange(OrderPorts& ports, const SessionFacts& session, const PriceChangeFields& args) {
  return PriceChangeFlow(ports, session, Market::kFutures, args);
}

std::string FutureCancel(OrderPorts& ports, const SessionFacts& session, const CancelFields& args) {
  return CancelFlow(ports, session, Market::kFutures, args);
}

}  // namespace q6::orders
