// The options order exports as flows over the order ports: option_order,
// option_change and option_cancel. Each returns the export's result text.
#pragma once

#include <string>

#include "orders/change_cancel_record.h"
#include "orders/options_record.h"
#include "orders/order_flow.h"
#include "orders/order_ports.h"
#include "q6/texts.h"

namespace q6::orders {

inline constexpr OrderExport kOptionOrderExport{"option_order", net::kTrFutureOrder, text::kOrderOptionOrderSent,
                                                kFuturesTail, SendFailureText::kSendFailed};

std::string OptionOrder(OrderPorts& ports, const SessionFacts& session, const OptionsOrderFields& args);
// option_change(ord_seq, ord_num, branch, account, code, price, pre_order).
std::string OptionChange(OrderPorts& ports, const SessionFacts& session, const PriceChangeFields& args);
// option_cancel(branch, account, code, ord_seq, ord_num, oct_type, pre_order).
std::string OptionCancel(OrderPorts& ports, const SessionFacts& session, const CancelFields& args);

}  // namespace q6::orders
