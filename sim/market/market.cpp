/*
 * Each Market method holds mutex_ for its whole call and passes the shared config, price board and
 * book to the desk functions. Orders, price moves and fills on command therefore run one at a
 * time, and the read methods never see a half-made change.
 */
#include "sim/market/market.h"

namespace q6sim {

DeskOutcome Market::RunOrder(const User& user, const OrderRequest& request, const q6::platform::LocalTime& now) {
  std::lock_guard<std::mutex> lock(mutex_);
  return q6sim::RunOrder(config_, board_, book_, user, request, now);
}

DeskOutcome Market::SetPrice(const std::string& product, int64_t price, const q6::platform::LocalTime& now) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The price is set before matching, so MatchAtPrice fills against the new price.
  board_.Set(product, price);
  return MatchAtPrice(config_, board_, book_, product, now);
}

std::optional<DeskOutcome> Market::Fill(const std::string& order, std::optional<int> quantity,
                                        std::optional<int64_t> price, const q6::platform::LocalTime& now,
                                        std::string* error) {
  std::lock_guard<std::mutex> lock(mutex_);
  return FillOnCommand(config_, board_, book_, order, quantity, price, now, error);
}

std::optional<int64_t> Market::PriceOf(const std::string& product) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return board_.PriceOf(product);
}

std::map<std::string, int64_t> Market::Prices() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return board_.Prices();
}

}  // namespace q6sim
