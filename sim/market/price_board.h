// The market prices the sandbox trades at, as they move during a run, and
// each product's limits for the day. Starts from the settings' prices; a
// product first priced at run time gets its limits from that first price.
// Not thread-safe: the Market holds it under its lock.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "sim/settings/config.h"

namespace q6sim {

struct DayLimits {
  int64_t down = 0;  // millionths
  int64_t up = 0;
};

class PriceBoard {
 public:
  explicit PriceBoard(const Config& config);

  std::optional<int64_t> PriceOf(const std::string& product) const;
  std::optional<DayLimits> LimitsOf(const std::string& product) const;
  void Set(const std::string& product, int64_t price);
  const std::map<std::string, int64_t>& Prices() const { return prices_; }

 private:
  DayLimits LimitsAround(int64_t reference) const;

  const Config& config_;
  std::map<std::string, int64_t> prices_;     // millionths
  std::map<std::string, DayLimits> limits_;
};

}  // namespace q6sim
