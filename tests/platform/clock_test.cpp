// The system clock's wall time and its local time of a given second, which
// the log stamps its lines with.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/clock.h"

namespace q6::platform {
namespace {

bool SameTime(const LocalTime& a, const LocalTime& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute &&
         a.second == b.second;
}

TEST(SystemClock, LocalTimeOfTheWallSecondIsNow) {
  Clock& clock = SystemClock();
  // Read the three again when a second boundary passed in between.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const WallTime before = clock.WallNow();
    const LocalTime now = clock.Now();
    const WallTime after = clock.WallNow();
    if (before.second != after.second) continue;
    EXPECT_TRUE(SameTime(clock.LocalTimeAt(before.second), now))
        << now.hour << ":" << now.minute << ":" << now.second;
    EXPECT_GE(before.millisecond, 0);
    EXPECT_LE(after.millisecond, 999);
    return;
  }
  FAIL() << "the second never held still";
}

#ifndef _WIN32
// A central European zone written out, so that no time-zone database is needed.
class CentralEuropeanTime : public ::testing::Test {
 protected:
  CentralEuropeanTime() {
    if (const char* tz = std::getenv("TZ")) saved_ = tz, had_ = true;
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
  }
  ~CentralEuropeanTime() override {
    if (had_) setenv("TZ", saved_.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

 private:
  std::string saved_;
  bool had_ = false;
};

TEST_F(CentralEuropeanTime, LocalTimeFollowsDaylightSavingBothWays) {
  struct Case {
    int64_t second;
    LocalTime local;
  } cases[] = {
      {1774745999, {2026, 3, 29, 1, 59, 59, 0}},    // 00:59:59 UTC, winter time
      {1774746000, {2026, 3, 29, 3, 0, 0, 0}},      // one second later, summer time
      {1792889999, {2026, 10, 25, 2, 59, 59, 0}},   // 00:59:59 UTC, summer time
      {1792890000, {2026, 10, 25, 2, 0, 0, 0}},     // one second later, winter time again
  };
  for (const Case& c : cases) {
    const LocalTime t = SystemClock().LocalTimeAt(c.second);
    EXPECT_TRUE(SameTime(t, c.local)) << c.second << ": " << t.hour << ":" << t.minute << ":" << t.second;
  }
}
#endif

}  // namespace
}  // namespace q6::platform
