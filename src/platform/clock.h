// Time as the component sees it. Nothing outside src/platform reads the
// system clock directly: components take a Clock&, and tests pass a fake one
// to drive 30-second and 6-minute rules without sleeping.
#pragma once

#include <cstdint>

namespace q6::platform {

struct LocalTime {
  int year = 0;
  int month = 0;  // 1..12
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

// Wall-clock time: whole seconds since 1970-01-01 00:00 UTC and the
// millisecond within that second.
struct WallTime {
  int64_t second = 0;
  int millisecond = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since an arbitrary start, wrapping at 2^32 (49.7 days).
  virtual uint32_t TickCount() = 0;
  // Milliseconds since an arbitrary start, monotonic, never wraps.
  virtual uint64_t TickCount64() = 0;
  // A fast-moving counter used only as a source of start-up variety.
  virtual uint64_t PerformanceCounter() = 0;
  virtual LocalTime Now() = 0;
  // Cheaper than Now: no time-zone work. A caller that stamps many lines a
  // second turns each new second into local time once with LocalTimeAt.
  virtual WallTime WallNow() = 0;
  // The local date and time of a wall-clock second (millisecond 0), by the
  // time-zone rules in force for that second, daylight saving included.
  virtual LocalTime LocalTimeAt(int64_t second) = 0;
  virtual void SleepMs(uint32_t ms) = 0;
};

// The real clock; lives for the whole process.
Clock& SystemClock();

}  // namespace q6::platform
