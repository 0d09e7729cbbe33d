// The sandbox's trading: runs one decoded order, change or cancel against
// the book and the configured prices, and says what to answer and what to
// push. Thread-safe through the book; no I/O.
//
// Rules: a new order is accepted when its account is one of the user's
// accounts of its market and its fields make sense; it fills whole, at
// once, at the configured price of its product when it is a market order
// (stock: also limit-up, limit-down and fixed-price orders) or its limit
// reaches that price (a buy at or above, a sell at or below). An IOC or
// FOK order that does not fill is cancelled. A change sets the new price
// and tries to fill again; a cancel takes the working quantity off. Only
// working orders can be changed or cancelled.
#pragma once

#include <string>
#include <vector>

#include "platform/clock.h"
#include "sim/settings/config.h"
#include "sim/market/order_book.h"
#include "sim/records/order_request.h"

namespace q6sim {

struct DeskOutcome {
  std::string acknowledgement;       // the reply body
  std::vector<std::string> reports;  // report records to push, in order
  std::string description;           // the order and what happened, in words (UTF-8)
};

DeskOutcome RunOrder(const Config& config, OrderBook& book, const User& user, const OrderRequest& request,
                     const q6::platform::LocalTime& now);

// The order in words, for the trace: "stock buy 2330 x1 limit 100.5 ROD,
// account 9A95-1234567".
std::string DescribeOrder(const OrderRequest& request);

}  // namespace q6sim
