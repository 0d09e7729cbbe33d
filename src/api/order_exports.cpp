// The ten order exports: each reads its arguments and the session facts and
// runs its flow over the process's order entry. The flows make every check.
#include "api/process.h"
#include "api/result.h"
#include "orders/fo_orders.h"
#include "orders/stock_orders.h"

namespace {

using q6::orders::ArgOf;

// Runs one flow with the process's ports and the session as it stands.
template <typename Flow, typename Fields>
q6_result RunOrder(Flow flow, const Fields& fields) {
  // The process holds one order entry shared by all threads; ports are built for each call, and
  // the session facts are read once per call as the flow's argument, so a flow sees one set of
  // flags, echo mode, user id and login flag throughout.
  q6::api::OrderEntry& entry = q6::TheProcess().order_entry;
  q6::orders::OrderPorts ports = entry.Ports();
  // The flow's answer text becomes the caller's result; this layer adds no check of its own.
  return q6::MakeResult(flow(ports, entry.Facts(), fields));
}

}  // namespace

extern "C" {

// Same field set as stock_order2, but the time in force is fixed to "ROD" and the StockOrder flow
// runs instead of StockOrder2.
Q6_API q6_result stock_order(const char* buy_sell, const char* branch, const char* account, const char* code,
                             const char* ord_type, const char* price, const char* qty, const char* price_type) {
  return RunOrder(q6::orders::StockOrder,
                  q6::orders::StockOrderArgs{ArgOf(buy_sell), ArgOf(branch), ArgOf(account), ArgOf(code),
                                             ArgOf(ord_type), ArgOf(price), ArgOf(qty), ArgOf(price_type), "ROD"});
}

// The caller's time_in_force fills the ninth field, where stock_order puts "ROD".
Q6_API q6_result stock_order2(const char* buy_sell, const char* branch, const char* account, const char* code,
                              const char* ord_type, const char* price, const char* qty, const char* price_type,
                              const char* time_in_force) {
  return RunOrder(q6::orders::StockOrder2,
                  q6::orders::StockOrderArgs{ArgOf(buy_sell), ArgOf(branch), ArgOf(account), ArgOf(code),
                                             ArgOf(ord_type), ArgOf(price), ArgOf(qty), ArgOf(price_type),
                                             ArgOf(time_in_force)});
}

// The fields are brace-initialised in declaration order, so each argument must line up with
// StockChangeArgs' member order: the order sequence, number and pre-order flag come before time in
// force, price and price type.
Q6_API q6_result stock_change(const char* buy_sell, const char* branch, const char* account, const char* code,
                              const char* ord_type, const char* ord_seq, const char* ord_num, const char* pre_order,
                              const char* time_in_force, const char* price, const char* price_type) {
  return RunOrder(q6::orders::StockChange,
                  q6::orders::StockChangeArgs{ArgOf(buy_sell), ArgOf(branch), ArgOf(account), ArgOf(code),
                                              ArgOf(ord_type), ArgOf(ord_seq), ArgOf(ord_num), ArgOf(pre_order),
                                              ArgOf(time_in_force), ArgOf(price), ArgOf(price_type)});
}

// Cancel takes the change's first eight fields with no time in force, price or price type.
Q6_API q6_result stock_cancel(const char* buy_sell, const char* branch, const char* account, const char* code,
                              const char* ord_type, const char* ord_seq, const char* ord_num,
                              const char* pre_order) {
  return RunOrder(q6::orders::StockCancel,
                  q6::orders::StockCancelArgs{ArgOf(buy_sell), ArgOf(branch), ArgOf(account), ArgOf(code),
                                              ArgOf(ord_type), ArgOf(ord_seq), ArgOf(ord_num), ArgOf(pre_order)});
}

// The futures fields put price, quantity and price type before time in force and oct_type;
// reordering the arguments here would silently swap fields, since every field is read through
// ArgOf alike.
Q6_API q6_result future_order(const char* buy_sell, const char* branch, const char* account, const char* code,
                              const char* price, const char* qty, const char* price_type, const char* time_in_force,
                              const char* oct_type) {
  return RunOrder(q6::orders::FutureOrder,
                  q6::orders::FuturesOrderFields{ArgOf(buy_sell), ArgOf(branch), ArgOf(account), ArgOf(code),
                                                 ArgOf(price), ArgOf(qty), ArgOf(price_type), ArgOf(time_in_force),
                                                 ArgOf(oct_type)});
}

// The parameter order starts with ord_seq and ord_num, unlike the order exports, matching
// PriceChangeFields' member order.
Q6_API q6_result future_change(const char* ord_seq, const char* ord_num, const char* branch, const char* account,
                               const char* code, const char* price, const char* pre_order) {
  return RunOrder(q6::orders::FutureChange,
                  q6::orders::PriceChangeFields{ArgOf(ord_seq), ArgOf(ord_num), ArgOf(branch), ArgOf(account),
                                                ArgOf(code), ArgOf(price), ArgOf(pre_order)});
}

// Branch, account and code come first here, then the order sequence and number, following
// CancelFields.
Q6_API q6_result future_cancel(const char* branch, const char* account, const char* code, const char* ord_seq,
                               const char* ord_num, const char* oct_type, const char* pre_order) {
  return RunOrder(q6::orders::FutureCancel,
                  q6::orders::CancelFields{ArgOf(branch), ArgOf(account), ArgOf(code), ArgOf(ord_seq),
                                           ArgOf(ord_num), ArgOf(oct_type), ArgOf(pre_order)});
}

// Extends the futures order's nine fields with combo_flag, buy_sell2 and code2, in that order, as
// OptionsOrderFields declares them.
Q6_API q6_result option_order(const char* buy_sell, const char* branch, const char* account, const char* code,
                              const char* price, const char* qty, const char* price_type, const char* time_in_force,
                              const char* oct_type, const char* combo_flag, const char* buy_sell2,
                              const char* code2) {
  return RunOrder(q6::orders::OptionOrder,
                  q6::orders::OptionsOrderFields{ArgOf(buy_sell), ArgOf(branch), ArgOf(account), ArgOf(code),
                                                 ArgOf(price), ArgOf(qty), ArgOf(price_type), ArgOf(time_in_force),
                                                 ArgOf(oct_type), ArgOf(combo_flag), ArgOf(buy_sell2),
                                                 ArgOf(code2)});
}

// Shares PriceChangeFields with future_change; only the flow differs.
Q6_API q6_result option_change(const char* ord_seq, const char* ord_num, const char* branch, const char* account,
                               const char* code, const char* price, const char* pre_order) {
  return RunOrder(q6::orders::OptionChange,
                  q6::orders::PriceChangeFields{ArgOf(ord_seq), ArgOf(ord_num), ArgOf(branch), ArgOf(account),
                                                ArgOf(code), ArgOf(price), ArgOf(pre_order)});
}

// Shares CancelFields with future_cancel; only the flow differs.
Q6_API q6_result option_cancel(const char* branch, const char* account, const char* code, const char* ord_seq,
                               const char* ord_num, const char* oct_type, const char* pre_order) {
  return RunOrder(q6::orders::OptionCancel,
                  q6::orders::CancelFields{ArgOf(branch), ArgOf(account), ArgOf(code), ArgOf(ord_seq),
                                           ArgOf(ord_num), ArgOf(oct_type), ArgOf(pre_order)});
}

}  // extern "C"
