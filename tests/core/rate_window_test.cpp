// The order-rate window each account record carries.
#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/account_table.h"

namespace q6 {
namespace {

class RateWindowTest : public ::testing::Test {
 protected:
  RateWindowTest() {
    table.Append({"A123456789", 'S', "1234", "1234567", ""});
    table.Append({"A123456789", 'F', "F000000", "7654321", ""});
  }
  bool Stock(uint64_t now) { return table.AdmitOrder("1234", "1234567", now); }
  AccountTable table;
};

TEST_F(RateWindowTest, TwoHundredPerSecondThenTheWindowMoves) {
  uint64_t start = 5'000'000;
  for (uint64_t i = 0; i < kRateLimit; ++i) ASSERT_TRUE(Stock(start + i)) << i;
  EXPECT_FALSE(Stock(start + 999));  // the 201st within 1000 ms
  EXPECT_TRUE(table.AdmitOrder("F000000", "7654321", start + 999));  // each account has its own window
  EXPECT_TRUE(table.AdmitOrder("S1234", "1234567", start + 1000));   // the same record, found another way
  EXPECT_FALSE(Stock(start + 1000));  // the next oldest is not 1000 ms old
  EXPECT_TRUE(Stock(start + 1001));
}

TEST_F(RateWindowTest, ClockSteppingBackRefuses) {
  for (uint64_t i = 0; i < kRateLimit; ++i) ASSERT_TRUE(Stock(10'000));
  EXPECT_FALSE(Stock(5'000));
}

TEST_F(RateWindowTest, AnAccountNotInTheTableIsRefused) {
  EXPECT_FALSE(table.AdmitOrder("1234", "7777777", 5'000));
}

TEST_F(RateWindowTest, ConcurrentCallersNeverShareTheLastPlace) {
  std::atomic<int> admitted{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 100; ++i) admitted += Stock(77'000) ? 1 : 0;
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(admitted, static_cast<int>(kRateLimit));
}

// Log-out empties the table; the next session's first order is admitted at
// once, within the same second.
TEST_F(RateWindowTest, WindowsGoWithTheRecords) {
  for (size_t i = 0; i < kRateLimit; ++i) ASSERT_TRUE(Stock(5000));
  EXPECT_FALSE(Stock(5000));
  table.Clear();
  EXPECT_FALSE(Stock(5000));  // no record, no admission
  table.Append({"A123456789", 'S', "1234", "1234567", ""});
  EXPECT_TRUE(Stock(5000));
}

}  // namespace
}  // namespace q6
