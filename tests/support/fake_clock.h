// A clock that tests move by hand. SleepMs advances the clock instead of
// sleeping (and yields, so that a thread looping on it lets others run).
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "platform/clock.h"

namespace q6::testing {

class FakeClock : public platform::Clock {
 public:
  explicit FakeClock(uint64_t start_ms = 1'000'000) : now_ms_(start_ms) {}

  uint32_t TickCount() override { return static_cast<uint32_t>(now_ms_.load()); }
  uint64_t TickCount64() override { return now_ms_.load(); }
  uint64_t PerformanceCounter() override { return performance_counter_.load(); }
  platform::LocalTime Now() override {
    std::lock_guard<std::mutex> lock(local_mutex_);
    return local_time_;
  }
  // The wall clock and the local time agree: the local time set is
  // utc_offset_s ahead of the wall clock.
  platform::WallTime WallNow() override {
    std::lock_guard<std::mutex> lock(local_mutex_);
    using namespace std::chrono;
    const platform::LocalTime& t = local_time_;
    const sys_seconds local = sys_days{year{t.year} / t.month / t.day} + hours{t.hour} + minutes{t.minute} +
                              seconds{t.second};
    return {local.time_since_epoch().count() - utc_offset_s_, t.millisecond};
  }
  platform::LocalTime LocalTimeAt(int64_t second) override {
    std::lock_guard<std::mutex> lock(local_mutex_);
    using namespace std::chrono;
    const sys_seconds local{seconds{second + utc_offset_s_}};
    const sys_days day = floor<days>(local);
    const year_month_day date{day};
    const hh_mm_ss time{local - day};
    return {static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
            static_cast<int>(static_cast<unsigned>(date.day())), static_cast<int>(time.hours().count()),
            static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count()), 0};
  }
  void SleepMs(uint32_t ms) override {
    now_ms_ += ms;
    std::this_thread::yield();
  }

  void Advance(uint64_t ms) { now_ms_ += ms; }
  void Set(uint64_t ms) { now_ms_ = ms; }
  void SetPerformanceCounter(uint64_t v) { performance_counter_ = v; }
  // utc_offset_s: how far local time is ahead of UTC (daylight saving
  // changes it).
  void SetLocalTime(const platform::LocalTime& t, int utc_offset_s = 0) {
    std::lock_guard<std::mutex> lock(local_mutex_);
    local_time_ = t;
    utc_offset_s_ = utc_offset_s;
  }

 private:
  std::atomic<uint64_t> now_ms_;
  std::atomic<uint64_t> performance_counter_{0};
  std::mutex local_mutex_;  // guards local_time_ and utc_offset_s_
  platform::LocalTime local_time_{2026, 4, 13, 10, 27, 19, 7};
  int utc_offset_s_ = 0;
};

// A fake clock that counts how often it is read (both tick counts): a call
// that waits out a limit reads it once per wait step, so a test sees that
// the call has come round to waiting.
class CountingClock : public FakeClock {
 public:
  uint32_t TickCount() override {
    ++reads_;
    return FakeClock::TickCount();
  }
  uint64_t TickCount64() override {
    ++reads_;
    return FakeClock::TickCount64();
  }
  uint64_t Reads() const { return reads_.load(); }

 private:
  std::atomic<uint64_t> reads_{0};
};

}  // namespace q6::testing
