// The price-change and cancel flows that futures and options share; the
// exports future_change, future_cancel, option_change and option_cancel are
// these with their market.
#pragma once

#include <string>

#include "orders/change_cancel_record.h"
#include "orders/order_flow.h"
#include "orders/order_ports.h"
#include "q6/texts.h"

namespace q6::orders {

inline constexpr OrderExport kFutureCancelExport{"future_cancel", net::kTrFutureOrder, text::kOrderFutureCancelSent,
                                                 kFuturesTail, SendFailureText::kSocketError};
inline constexpr OrderExport kOptionCancelExport{"option_cancel", net::kTrFutureOrder, text::kOrderOptionCancelSent,
                                                 kFuturesTail, SendFailureText::kSocketError};

// Session checks, argument checks, token, record; then the direct send of
// the price-change path (OrderChannel::SendDirect) and its own results.
// The body carries the first 10 characters of the user id.
std::string PriceChangeFlow(OrderPorts& ports, const SessionFacts& session, Market market,
                            const PriceChangeFields& args);

// Session checks, argument checks, token, record, send with kTrFutureOrder
// and the common result.
std::string CancelFlow(OrderPorts& ports, const SessionFacts& session, Market market, const CancelFields& args);

}  // namespace q6::orders
