// The sandbox's trading: runs one decoded order, change or cancel against
// the book and the market's prices, moves a price and fills what it
// crosses, fills an order on command; says what to answer and what to
// push. No I/O and no lock of its own: the Market serialises the calls.
//
// Rules: a new order is accepted when its account is one of the user's
// accounts of its market, its product has a price (unless unknown products
// are accepted), its limit lies within the day's limits, its quantity is
// within the maximum and its fields make sense. It fills at once, at the
// product's price, when it is a market order (stock: also limit-up,
// limit-down and fixed-price orders) or its limit reaches that price (a buy
// at or above, a sell at or below), up to the step volume when one is set;
// the rest works (ROD) or is cancelled (IOC; FOK when it cannot fill whole).
// A working order fills at its limit when a price move crosses it, in time
// priority, up to the step volume shared by the orders that step crosses.
// A change sets the new price and tries to fill again; a cancel takes the
// working quantity off. Only working orders can be changed or cancelled.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "sim/market/order_book.h"
#include "sim/market/price_board.h"
#include "sim/records/order_request.h"
#include "sim/settings/config.h"

namespace q6sim {

struct UserReport {
  std::string user;
  std::string record;  // the 223-byte report record
};

struct DeskOutcome {
  std::string acknowledgement;       // the reply body
  uint32_t error_code = 0;           // a refusal given as a header error code instead (no body)
  std::vector<UserReport> reports;   // report records to push, in order
  std::string description;           // the order and what happened, in words (UTF-8)
};

DeskOutcome RunOrder(const Config& config, const PriceBoard& board, OrderBook& book, const User& user,
                     const OrderRequest& request, const q6::platform::LocalTime& now);

// After the price of product moved on the board: fills the working orders
// the price now crosses.
DeskOutcome MatchAtPrice(const Config& config, const PriceBoard& board, OrderBook& book, const std::string& product,
                         const q6::platform::LocalTime& now);

// Fills a working order (named by its number or its sequence) by quantity
// (none: all that works) at price (none: its limit, or the market price
// for a market order). None, with *error, when that cannot be done.
std::optional<DeskOutcome> FillOnCommand(const Config& config, const PriceBoard& board, OrderBook& book,
                                         const std::string& order, std::optional<int> quantity,
                                         std::optional<int64_t> price, const q6::platform::LocalTime& now,
                                         std::string* error);

// The product the board prices an order under: the code, or for two legs
// the combined name ("TXFA7/B7", "TXO17500L7/TXO17600L7").
std::string PriceKey(const OrderRequest& request);

// The order in words, for the trace: "stock buy 2330 x1 limit 100.5 ROD,
// account 9A95-1234567".
std::string DescribeOrder(const OrderRequest& request);

}  // namespace q6sim
