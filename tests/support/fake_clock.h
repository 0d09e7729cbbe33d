// A clock that tests move by hand. SleepMs advances the clock instead of
// sleeping (and yields, so that a thread looping on it lets others run).
#pragma once

#include <atomic>
#include <thread>

#include "platform/clock.h"

namespace q6::testing {

class FakeClock : public platform::Clock {
 public:
  explicit FakeClock(uint64_t start_ms = 1'000'000) : now_ms_(start_ms) {}

  uint32_t TickCount() override { return static_cast<uint32_t>(now_ms_.load()); }
  uint64_t TickCount64() override { return now_ms_.load(); }
  uint64_t PerformanceCounter() override { return performance_counter_.load(); }
  platform::LocalTime Now() override { return local_time_; }
  void SleepMs(uint32_t ms) override {
    now_ms_ += ms;
    std::this_thread::yield();
  }

  void Advance(uint64_t ms) { now_ms_ += ms; }
  void Set(uint64_t ms) { now_ms_ = ms; }
  void SetPerformanceCounter(uint64_t v) { performance_counter_ = v; }
  void SetLocalTime(const platform::LocalTime& t) { local_time_ = t; }

 private:
  std::atomic<uint64_t> now_ms_;
  std::atomic<uint64_t> performance_counter_{0};
  platform::LocalTime local_time_{2026, 4, 13, 10, 27, 19, 7};
};

}  // namespace q6::testing
