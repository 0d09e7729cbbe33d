#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/word_wait.h"
#include "support/wait_for.h"

namespace q6::platform {
namespace {

TEST(WordWait, ReturnsAtOnceWhenTheWordAlreadyChangedAndTimesOutWhenItHasNot) {
  std::atomic<uint32_t> word{7};
  EXPECT_TRUE(WaitWordChange(word, 6, 60000));  // 6 is no longer there
  EXPECT_FALSE(WaitWordChange(word, 7, 0));
  EXPECT_FALSE(WaitWordChange(word, 7, 1));
}

// Waits while `word` holds `seen`; false when the wait took its whole
// limit. Here only a lost wake makes it do so (the wait then sees the change
// when it looks again at the end, so its result alone cannot tell): the
// limit is far beyond how long a loaded machine holds a woken thread.
bool WokenInTime(const std::atomic<uint32_t>& word, uint32_t seen) {
  constexpr std::chrono::milliseconds kLimit{30000};
  const auto start = std::chrono::steady_clock::now();
  WaitWordChange(word, seen, kLimit.count());
  return std::chrono::steady_clock::now() - start < kLimit;
}

// Many rounds of change-then-wake against a sleeper: a wake lost between
// the sleeper's look and its sleep would leave it waiting out the limit.
TEST(WordWait, EveryChangeReachesTheSleeper) {
  std::atomic<uint32_t> word{0};
  std::atomic<uint32_t> acknowledged{0};
  std::atomic<uint32_t> missed_round{0};  // the first round whose wake the sleeper missed
  constexpr uint32_t kRounds = 2000;
  std::thread sleeper([&] {
    for (uint32_t seen = 0; seen < kRounds;) {
      if (!WokenInTime(word, seen) && missed_round.load() == 0) missed_round.store(seen + 1);
      seen = word.load();
      acknowledged.store(seen);
      WakeWordWaiters(acknowledged);
    }
  });
  for (uint32_t round = 1; round <= kRounds; ++round) {
    word.store(round);
    WakeWordWaiters(word);
    for (uint32_t seen = acknowledged.load(); seen < round; seen = acknowledged.load()) {
      EXPECT_TRUE(WokenInTime(acknowledged, seen)) << "the acknowledgement of round " << round << " was missed";
    }
  }
  sleeper.join();
  EXPECT_EQ(missed_round.load(), 0u);
  EXPECT_EQ(acknowledged.load(), kRounds);
}

// In each round every sleeper says it is about to wait before the word
// changes, and the change comes only once all have said so (the waker's
// poll gives them time to fall asleep): a wake of one sleeper alone leaves
// the others asleep for the whole limit.
TEST(WordWait, WakesEverySleeperOfTheWord) {
  constexpr uint32_t kSleepers = 4;
  constexpr uint32_t kRounds = 20;
  std::atomic<uint32_t> word{0};
  std::atomic<uint32_t> about_to_wait{0};  // over all rounds
  std::atomic<bool> missed{false};
  std::vector<std::thread> sleepers;
  for (uint32_t i = 0; i < kSleepers; ++i) {
    sleepers.emplace_back([&] {
      for (uint32_t round = 1; round <= kRounds; ++round) {
        about_to_wait.fetch_add(1);
        while (word.load() < round) {
          if (!WokenInTime(word, round - 1)) missed = true;
        }
      }
    });
  }
  for (uint32_t round = 1; round <= kRounds; ++round) {
    // Longer than a sleeper's limit, so that a missed wake is told as such.
    EXPECT_TRUE(testing::WaitFor([&] { return missed || about_to_wait.load() == kSleepers * round; }, 60000));
    if (missed) break;
    word.store(round);
    WakeWordWaiters(word);
  }
  word.store(kRounds);  // ends every round at once after a failure
  WakeWordWaiters(word);
  for (std::thread& t : sleepers) t.join();
  EXPECT_FALSE(missed.load());
}

#ifdef _WIN32
// The component runs where WaitOnAddress is missing too; where it is
// present (Windows 8 and later, wine), it is used.
TEST(WordWait, UsesTheSystemsAddressWaitWhereItIsOffered) { EXPECT_TRUE(WordWaitIsNative()); }
#endif

}  // namespace
}  // namespace q6::platform
