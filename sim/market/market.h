// The sandbox's market: the price board, the book and the trading rules
// behind one lock, so that an order, a price move and a fill on command
// never interleave. Thread-safe: order connections, the control port and
// price walks all call in. Says what to push; the server pushes it.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "sim/market/order_book.h"
#include "sim/market/order_desk.h"
#include "sim/market/price_board.h"
#include "sim/settings/config.h"

namespace q6sim {

class Market {
 public:
  Market(const Config& config, OrderBook& book) : config_(config), book_(book), board_(config) {}

  DeskOutcome RunOrder(const User& user, const OrderRequest& request, const q6::platform::LocalTime& now);
  // Sets the product's price and fills the working orders it crosses.
  DeskOutcome SetPrice(const std::string& product, int64_t price, const q6::platform::LocalTime& now);
  std::optional<DeskOutcome> Fill(const std::string& order, std::optional<int> quantity, std::optional<int64_t> price,
                                  const q6::platform::LocalTime& now, std::string* error);

  std::optional<int64_t> PriceOf(const std::string& product) const;
  std::map<std::string, int64_t> Prices() const;

 private:
  const Config& config_;
  OrderBook& book_;
  mutable std::mutex mutex_;  // guards board_ and serialises every trade on book_
  PriceBoard board_;
};

}  // namespace q6sim
