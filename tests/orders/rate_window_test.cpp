/*
 * Checks RateWindows, which admits at most kRateLimit (200) calls per account record within any
 * 1000 ms. Each account record keeps its own window of admission stamps. The tests cover a window
 * that slides forward, a clock that steps back, and eight threads racing for the last places of
 * one account.
 */
#include "orders/rate_window.h"

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace q6::orders {
namespace {

const AccountRecord kAccount{"A123456789", 'S', "1234", "1234567", ""};
// Same first field as kAccount but a different kind and branch, so it is a different record with
// its own window.
const AccountRecord kOther{"A123456789", 'F', "F000000", "7654321", ""};

TEST(RateWindow, TwoHundredPerSecondThenTheWindowMoves) {
  RateWindows windows;
  uint64_t start = 5'000'000;
  for (uint64_t i = 0; i < kRateLimit; ++i) ASSERT_TRUE(windows.Admit(kAccount, start + i)) << i;
  EXPECT_FALSE(windows.Admit(kAccount, start + 999));  // the 201st within 1000 ms
  EXPECT_TRUE(windows.Admit(kOther, start + 999));     // each account has its own window
  EXPECT_TRUE(windows.Admit(kAccount, start + 1000));  // the oldest stamp is 1000 ms old
  // Stamps were start+0 to start+199: at start+1000 the stamp start+0 is a full 1000 ms old and
  // frees a place, while start+1 is only 999 ms old, so the next call waits until start+1001.
  EXPECT_FALSE(windows.Admit(kAccount, start + 1000));  // the next oldest is not
  EXPECT_TRUE(windows.Admit(kAccount, start + 1001));
}

TEST(RateWindow, ClockSteppingBackRefuses) {
  RateWindows windows;
  for (uint64_t i = 0; i < kRateLimit; ++i) ASSERT_TRUE(windows.Admit(kAccount, 10'000));
  EXPECT_FALSE(windows.Admit(kAccount, 5'000));
}

TEST(RateWindow, ConcurrentCallersNeverShareTheLastPlace) {
  RateWindows windows;
  std::atomic<int> admitted{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 100; ++i) admitted += windows.Admit(kAccount, 77'000) ? 1 : 0;
    });
  }
  for (auto& t : threads) t.join();
  // 800 calls at one instant admit exactly 200, so checking the count and adding a stamp happen as
  // one step per account.
  EXPECT_EQ(admitted, static_cast<int>(kRateLimit));
}

}  // namespace
}  // namespace q6::orders
