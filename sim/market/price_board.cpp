/*
 * Holds each product's current price and its day limits. The constructor copies the settings'
 * prices, derives a percent band around each one, then lets limits given in the settings override
 * those bands. Set moves a price but adds limits only for a product that has none yet, so a
 * product's limits stay fixed while its price moves.
 */
#include "sim/market/price_board.h"

namespace q6sim {

PriceBoard::PriceBoard(const Config& config) : config_(config), prices_(config.prices) {
  for (const auto& [product, price] : prices_) limits_[product] = LimitsAround(price);
  for (const auto& [product, limits] : config.market.limits) limits_[product] = {limits.first, limits.second};
}

DayLimits PriceBoard::LimitsAround(int64_t reference) const {
  const int percent = config_.market.limit_percent;
  // A non-positive percent or reference gives an unbounded band. Example: 100.0 (100000000) at 10
  // percent gives 90000000 to 110000000.
  if (percent <= 0 || reference <= 0) return {INT64_MIN, INT64_MAX};
  return {reference - reference * percent / 100, reference + reference * percent / 100};
}

std::optional<int64_t> PriceBoard::PriceOf(const std::string& product) const {
  auto it = prices_.find(product);
  if (it == prices_.end()) return std::nullopt;
  return it->second;
}

std::optional<DayLimits> PriceBoard::LimitsOf(const std::string& product) const {
  auto it = limits_.find(product);
  if (it == limits_.end()) return std::nullopt;
  return it->second;
}

void PriceBoard::Set(const std::string& product, int64_t price) {
  prices_[product] = price;
  limits_.try_emplace(product, LimitsAround(price));
}

}  // namespace q6sim
