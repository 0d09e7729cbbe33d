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
  virtual void SleepMs(uint32_t ms) = 0;
};

// The real clock; lives for the whole process.
Clock& SystemClock();

}  // namespace q6::platform
