// Scripted price paths: a walk sets a product's price to FROM, then every
// interval moves it one step towards TO until it gets there. Each walk runs
// on a thread of its own, timed by the server's clock (a fake clock runs it
// at once); a new walk of the same product ends the old one and starts once
// its thread is gone. Stop ends every walk and joins its thread.
// Thread-safe.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/thread.h"

namespace q6sim {

class PriceWalks {
 public:
  // Called for each step, on the walk's thread, in order.
  using Step = std::function<void(const std::string& product, int64_t price)>;

  PriceWalks(q6::platform::Clock& clock, Step step) : clock_(clock), step_(std::move(step)) {}
  ~PriceWalks() { Stop(); }

  // Prices in millionths; step > 0. An interval of 0 runs every step now.
  void Start(const std::string& product, int64_t from, int64_t to, int64_t step, uint32_t interval_ms);
  void Stop();

 private:
  struct Walk {
    std::string product;
    std::atomic<bool> cancelled{false};
    std::atomic<bool> done{false};
    q6::platform::Thread thread;
  };
  void Run(Walk& walk, int64_t from, int64_t to, int64_t step, uint32_t interval_ms);

  q6::platform::Clock& clock_;
  const Step step_;
  std::mutex mutex_;  // guards walks_ and stopped_
  std::vector<std::unique_ptr<Walk>> walks_;
  bool stopped_ = false;
};

}  // namespace q6sim
