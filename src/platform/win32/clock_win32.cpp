/*
 * Implements the Clock interface on the Windows system clocks. Tick counts and the performance
 * counter come straight from the system, while wall and local times are converted between FILETIME
 * ticks and Unix seconds with the constants below. SystemClock hands out one shared instance that
 * lives until the process ends.
 */
#include <windows.h>

#include "platform/clock.h"

namespace q6::platform {
namespace {

// FILETIME counts 100-nanosecond steps from 1601-01-01 UTC.
constexpr uint64_t kTicksPerSecond = 10'000'000;
// Seconds between the FILETIME epoch and the Unix epoch; WallNow subtracts it and LocalTimeAt adds
// it.
constexpr uint64_t kSecondsFrom1601To1970 = 11'644'473'600;

class WindowsClock final : public Clock {
 public:
  // GetTickCount wraps after about 49.7 days; TickCount64 does not.
  uint32_t TickCount() override { return GetTickCount(); }
  uint64_t TickCount64() override { return GetTickCount64(); }
  uint64_t PerformanceCounter() override {
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<uint64_t>(counter.QuadPart);
  }
  LocalTime Now() override {
    SYSTEMTIME t;
    GetLocalTime(&t);
    return LocalTime{t.wYear, t.wMonth,  t.wDay, t.wHour,
                     t.wMinute, t.wSecond, t.wMilliseconds};
  }
  WallTime WallNow() override {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    const uint64_t ticks = (static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    // For example, 116444736000000000 + 12345678 ticks divide to 11644473601 seconds, which is
    // Unix second 1, and the remaining 2345678 ticks divided by 10000 give 234 ms.
    return WallTime{static_cast<int64_t>(ticks / kTicksPerSecond - kSecondsFrom1601To1970),
                    static_cast<int>(ticks % kTicksPerSecond / 10'000)};
  }
  LocalTime LocalTimeAt(int64_t second) override {
    // Builds the FILETIME tick count for the Unix second and splits it into its low and high
    // DWORDs.
    const uint64_t ticks = (static_cast<uint64_t>(second) + kSecondsFrom1601To1970) * kTicksPerSecond;
    FILETIME at{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    SYSTEMTIME utc, local;
    if (!FileTimeToSystemTime(&at, &utc) || !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) {
      GetLocalTime(&local);  // not expected for the seconds a clock reads
    }
    // Milliseconds are 0 because the input is a whole second.
    return LocalTime{local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond, 0};
  }
  void SleepMs(uint32_t ms) override { Sleep(ms); }
};

}  // namespace

Clock& SystemClock() {
  // Never destroyed: the component's threads may still read the clock while
  // a host program runs its exit handlers.
  static WindowsClock* clock = new WindowsClock();
  return *clock;
}

}  // namespace q6::platform
