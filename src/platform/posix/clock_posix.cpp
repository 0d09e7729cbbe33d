/*
 * Implements Clock on POSIX clocks: tick counts come from CLOCK_MONOTONIC in milliseconds, and
 * wall and local time come from the real-time clock, with localtime_r for the local date.
 */
#include <sys/time.h>
#include <time.h>

#include "platform/clock.h"

namespace q6::platform {
namespace {

uint64_t MonotonicMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

class PosixClock final : public Clock {
 public:
  // Truncating to 32 bits gives the wrap at 2^32 that the interface promises.
  uint32_t TickCount() override { return static_cast<uint32_t>(MonotonicMs()); }
  uint64_t TickCount64() override { return MonotonicMs(); }
  // Nanoseconds from the monotonic clock.
  uint64_t PerformanceCounter() override {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000000u + static_cast<uint64_t>(ts.tv_nsec);
  }
  LocalTime Now() override {
    timeval tv;
    gettimeofday(&tv, nullptr);
    tm parts;
    time_t secs = tv.tv_sec;
    localtime_r(&secs, &parts);
    return LocalTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                     parts.tm_min,         parts.tm_sec,     static_cast<int>(tv.tv_usec / 1000)};
  }
  WallTime WallNow() override {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return WallTime{static_cast<int64_t>(ts.tv_sec), static_cast<int>(ts.tv_nsec / 1000000)};
  }
  // localtime_r applies the process's time-zone rules, daylight saving included.
  LocalTime LocalTimeAt(int64_t second) override {
    tm parts;
    time_t secs = static_cast<time_t>(second);
    localtime_r(&secs, &parts);
    return LocalTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                     parts.tm_min,         parts.tm_sec,     0};
  }
  void SleepMs(uint32_t ms) override {
    // nanosleep writes the time still left into ts, so an interrupted sleep resumes for only the
    // rest; 1500 ms becomes 1 s and 500000000 ns.
    timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0) {
    }
  }
};

}  // namespace

Clock& SystemClock() {
  // Never destroyed: the component's threads may still read the clock while
  // a host program runs its exit handlers.
  static PosixClock* clock = new PosixClock();
  return *clock;
}

}  // namespace q6::platform
