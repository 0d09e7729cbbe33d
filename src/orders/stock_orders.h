// The stock order exports as flows over the order ports: stock_order,
// stock_order2, stock_change and stock_cancel. Each returns the export's
// result text. Arguments are the export's own, in its order.
#pragma once

#include <string>

#include "orders/args.h"
#include "orders/order_flow.h"
#include "orders/order_ports.h"
#include "q6/texts.h"

namespace q6::orders {

inline constexpr OrderExport kStockOrder2Export{"stock_order2", net::kTrStockOrder, text::kOrderStockOrderSent, kStockTail,
                                                SendFailureText::kSocketError};
inline constexpr OrderExport kStockChangeExport{"stock_change", net::kTrStockOrder, text::kOrderStockChangeSent, kStockTail,
                                                SendFailureText::kSocketError};
inline constexpr OrderExport kStockCancelExport{"stock_cancel", net::kTrStockOrder, text::kOrderStockCancelSent, 156,
                                                SendFailureText::kSocketError};

struct StockOrderArgs {
  Arg buy_sell, branch, account, code, ord_type, price, qty, price_type;
  Arg time_in_force;  // stock_order passes "ROD"
};

struct StockChangeArgs {
  Arg buy_sell, branch, account, code, ord_type, ord_seq, ord_num, pre_order, time_in_force, price, price_type;
};

struct StockCancelArgs {
  Arg buy_sell, branch, account, code, ord_type, ord_seq, ord_num, pre_order;
};

// stock_order is stock_order2 with time_in_force "ROD" (its args'
// time_in_force is ignored).
std::string StockOrder(OrderPorts& ports, const SessionFacts& session, StockOrderArgs args);
std::string StockOrder2(OrderPorts& ports, const SessionFacts& session, const StockOrderArgs& args);
std::string StockChange(OrderPorts& ports, const SessionFacts& session, const StockChangeArgs& args);
std::string StockCancel(OrderPorts& ports, const SessionFacts& session, const StockCancelArgs& args);

}  // namespace q6::orders
