// The futures and options order exports as flows over the order ports:
// future_order, future_change, future_cancel, option_order, option_change
// and option_cancel. Each returns the export's result text.
#pragma once

#include <string>

#include "orders/change_cancel_record.h"
#include "orders/futures_record.h"
#include "orders/options_record.h"
#include "orders/order_flow.h"
#include "orders/order_ports.h"
#include "q6/texts.h"

namespace q6::orders {

inline constexpr OrderExport kFutureOrderExport{"future_order", net::kTrFutureOrder, text::kOrderFutureOrderSent,
                                                kFuturesTail, SendFailureText::kSocketErrorSuffix};
inline constexpr OrderExport kOptionOrderExport{"option_order", net::kTrFutureOrder, text::kOrderOptionOrderSent,
                                                kFuturesTail, SendFailureText::kSendFailed};
inline constexpr OrderExport kFutureCancelExport{"future_cancel", net::kTrFutureOrder, text::kOrderFutureCancelSent,
                                                 kFuturesTail, SendFailureText::kSocketError};
inline constexpr OrderExport kOptionCancelExport{"option_cancel", net::kTrFutureOrder, text::kOrderOptionCancelSent,
                                                 kFuturesTail, SendFailureText::kSocketError};

std::string FutureOrder(OrderPorts& ports, const SessionFacts& session, const FuturesOrderFields& args);
std::string OptionOrder(OrderPorts& ports, const SessionFacts& session, const OptionsOrderFields& args);

// The changes take (ord_seq, ord_num, branch, account, code, price,
// pre_order); the cancels (branch, account, code, ord_seq, ord_num,
// oct_type, pre_order).
std::string FutureChange(OrderPorts& ports, const SessionFacts& session, const PriceChangeFields& args);
std::string FutureCancel(OrderPorts& ports, const SessionFacts& session, const CancelFields& args);
std::string OptionChange(OrderPorts& ports, const SessionFacts& session, const PriceChangeFields& args);
std::string OptionCancel(OrderPorts& ports, const SessionFacts& session, const CancelFields& args);

}  // namespace q6::orders
