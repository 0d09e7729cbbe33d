#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/word_wait.h"

namespace q6::platform {
namespace {

TEST(WordWait, ReturnsAtOnceWhenTheWordAlreadyChangedAndTimesOutWhenItHasNot) {
  std::atomic<uint32_t> word{7};
  EXPECT_TRUE(WaitWordChange(word, 6, 60000));  // 6 is no longer there
  EXPECT_FALSE(WaitWordChange(word, 7, 0));
  EXPECT_FALSE(WaitWordChange(word, 7, 1));
}

// Many rounds of change-then-wake against a sleeper: a wake lost between
// the sleeper's look and its sleep would leave it waiting out the limit.
TEST(WordWait, EveryChangeReachesTheSleeper) {
  std::atomic<uint32_t> word{0};
  std::atomic<uint32_t> acknowledged{0};
  constexpr uint32_t kRounds = 2000;
  std::thread sleeper([&] {
    for (uint32_t seen = 0; seen < kRounds;) {
      if (!WaitWordChange(word, seen, 60000)) break;
      seen = word.load();
      acknowledged.store(seen);
      WakeWordWaiters(acknowledged);
    }
  });
  for (uint32_t round = 1; round <= kRounds; ++round) {
    word.store(round);
    WakeWordWaiters(word);
    uint32_t seen = acknowledged.load();
    while (seen < round) {
      ASSERT_TRUE(WaitWordChange(acknowledged, seen, 60000)) << "round " << round;
      seen = acknowledged.load();
    }
  }
  sleeper.join();
  EXPECT_EQ(acknowledged.load(), kRounds);
}

TEST(WordWait, WakesEverySleeperOfTheWord) {
  std::atomic<uint32_t> word{0};
  std::atomic<int> woken{0};
  std::vector<std::thread> sleepers;
  for (int i = 0; i < 4; ++i) {
    sleepers.emplace_back([&] {
      while (word.load() == 0) {
        if (!WaitWordChange(word, 0, 60000)) return;
      }
      woken.fetch_add(1);
    });
  }
  word.store(1);
  WakeWordWaiters(word);
  for (std::thread& t : sleepers) t.join();
  EXPECT_EQ(woken.load(), 4);
}

#ifdef _WIN32
// The component runs where WaitOnAddress is missing too; where it is
// present (Windows 8 and later, wine), it is used.
TEST(WordWait, UsesTheSystemsAddressWaitWhereItIsOffered) { EXPECT_TRUE(WordWaitIsNative()); }
#endif

}  // namespace
}  // namespace q6::platform
