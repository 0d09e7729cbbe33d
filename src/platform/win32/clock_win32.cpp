#include <windows.h>

#include "platform/clock.h"

namespace q6::platform {
namespace {

class WindowsClock final : public Clock {
 public:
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
