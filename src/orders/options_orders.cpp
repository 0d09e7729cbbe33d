/*
 * Options entry points: OptionOrder hands NewFoOrderFlow the option_order settings in kOptionOrder
 * (both flags false and UserIdPart::kWhole, where futures uses true, true and kFirstTen), the
 * branch and account text and callbacks that log twelve arguments, run CheckOptionsOrder and build
 * the 116-byte record. OptionChange and OptionCancel pass Market::kOptions to the price-change and
 * cancel flows shared with futures.
 */
#include "orders/options_orders.h"

#include "orders/change_cancel_orders.h"

namespace q6::orders {

namespace {

// Where option_order departs from future_order (see NewFoOrder).
constexpr NewFoOrder kOptionOrder{kOptionOrderExport, false, false, UserIdPart::kWhole};

}  // namespace

std::string OptionOrder(OrderPorts& ports, const SessionFacts& session, const OptionsOrderFields& a) {
  return NewFoOrderFlow(
      ports, session, kOptionOrder, TextOf(a.branch), TextOf(a.account),
      [&] {
        LogLine(ports.log, kLogCalls, text::kOrderLogOptionOrder, __LINE__, Shown(a.buy_sell).c_str(),
                Shown(a.branch).c_str(), Shown(a.account).c_str(), Shown(a.code).c_str(), Shown(a.price).c_str(),
                Shown(a.qty).c_str(), Shown(a.price_type).c_str(), Shown(a.time_in_force).c_str(),
                Shown(a.oct_type).c_str(), Shown(a.combo_flag).c_str(), Shown(a.buy_sell2).c_str(),
                Shown(a.code2).c_str());
      },
      [&] { return CheckOptionsOrder(a); },
      [&] { return BuildOptionsOrderRecord(a, session.login_flag, ports.accounts); });
}

std::string OptionChange(OrderPorts& ports, const SessionFacts& session, const PriceChangeFields& args) {
  return PriceChangeFlow(ports, session, Market::kOptions, args);
}

std::string OptionCancel(OrderPorts& ports, const SessionFacts& session, const CancelFields& args) {
  return CancelFlow(ports, session, Market::kOptions, args);
}

}  // namespace q6::orders
