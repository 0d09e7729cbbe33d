#include "sim/market/price_walk.h"

#include <algorithm>

namespace q6sim {
namespace {

// Sleeps are cut in slices so that a cancelled walk ends soon.
constexpr uint32_t kSliceMs = 20;

}  // namespace

void PriceWalks::Start(const std::string& product, int64_t from, int64_t to, int64_t step, uint32_t interval_ms) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (stopped_) return;
  // The product's old walks end before the new one starts: one already past
  // its check would otherwise set its price after the new walk's steps.
  // Joined under mutex_, which Run and the step never take.
  for (auto it = walks_.begin(); it != walks_.end();) {
    const bool same = (*it)->product == product;
    if (same) (*it)->cancelled = true;
    if (same || (*it)->done) {
      (*it)->thread.Join();
      it = walks_.erase(it);
    } else {
      ++it;
    }
  }
  auto walk = std::make_unique<Walk>();
  walk->product = product;
  Walk* w = walk.get();
  w->thread = q6::platform::Thread([this, w, from, to, step, interval_ms] {
    Run(*w, from, to, step, interval_ms);
    w->done = true;
  });
  walks_.push_back(std::move(walk));
}

void PriceWalks::Run(Walk& walk, int64_t from, int64_t to, int64_t step, uint32_t interval_ms) {
  const int64_t signed_step = to >= from ? step : -step;
  int64_t price = from;
  for (;;) {
    if (walk.cancelled) return;
    step_(walk.product, price);
    if (price == to) return;
    price = to >= from ? std::min(price + signed_step, to) : std::max(price + signed_step, to);
    for (uint32_t slept = 0; slept < interval_ms && !walk.cancelled;) {
      const uint32_t slice = std::min(kSliceMs, interval_ms - slept);
      clock_.SleepMs(slice);
      slept += slice;
    }
  }
}

void PriceWalks::Stop() {
  std::vector<std::unique_ptr<Walk>> walks;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
    walks.swap(walks_);
  }
  for (auto& w : walks) w->cancelled = true;
  for (auto& w : walks) w->thread.Join();
}

}  // namespace q6sim
