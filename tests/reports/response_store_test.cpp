// The response store through the exports a client program calls, its named
// event, and many producers and consumers at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/sync.h"
#include "q6/texts.h"
#include "reports/response_store.h"
#include "support/fake_clock.h"
#include "support/unique_name.h"

namespace {

using q6::reports::kRecordWidth;
using q6::reports::ResponseStore;

// One fake clock drives the shared log, and that one log serves every store built in this file.
q6::testing::FakeClock fake_clock;
q6::OperationLog log{fake_clock, [](const char*) {}};  // thousands of trace lines, none shown

// Pads a record with trailing spaces to kRecordWidth, the form TakeOldestFitted hands back; the
// record must be no longer than kRecordWidth. For example, "9501kept" (8 bytes) gains kRecordWidth
// - 8 spaces.
std::string Padded(const std::string& record) { return record + std::string(kRecordWidth - record.size(), ' '); }

// Three additions made before anyone waits leave the event set once. The first wait, allowed up to
// 5000 ms, succeeds; the second, with a zero timeout, fails. So the event does not count
// additions.
TEST(ReportEvent, SeveralAdditionsSignalItOnce) {
  // Each run gets its own event name, so concurrent runs never share one event.
  ResponseStore store(log, [] { return q6::testing::UniqueEventName("Global\\q6rspTEST-reports-"); });
  void* handle = store.DuplicateEventHandle();
  ASSERT_NE(handle, nullptr);
  // A zero timeout returns at once, so this loop stops as soon as a wait finds the event clear.
  while (q6::platform::WaitNamedEventHandle(handle, 0)) {
  }  // a run that stopped early may have left it set

  for (const char* text : {"9501a", "9501b", "9501c"}) store.AddResponse(text);
  EXPECT_TRUE(q6::platform::WaitNamedEventHandle(handle, 5000));
  EXPECT_FALSE(q6::platform::WaitNamedEventHandle(handle, 0));
  q6::platform::CloseNamedEventHandle(handle);
}

TEST(ReportEvent, StoreWithoutEventStillStores) {
  ResponseStore store(log, [] { return std::string(300, 'n'); });  // too long a name for the system
  // A name the system rejects leaves the store with no event, and DuplicateEventHandle then
  // returns null.
  EXPECT_EQ(store.DuplicateEventHandle(), nullptr);
  store.AddResponse("9501kept");
  EXPECT_EQ(store.TakeOldestFitted(), Padded("9501kept"));
}

TEST(ResponseStoreThreads, ProducersAndTwoConsumersLoseNothing) {
  ResponseStore store(log, [] { return q6::testing::UniqueEventName("Global\\q6rspTEST-threads-"); });
  constexpr int kProducers = 2;
  constexpr int kPerProducer = 2000;
  // Producer p adds p*2000+i for each i, so the 4000 values 0..3999 are all distinct.
  constexpr int kTotal = kProducers * kPerProducer;
  std::atomic<int> taken{0};
  // Each consumer appends only to its own vector, so the vectors need no lock.
  std::vector<std::string> got[2];

  std::vector<std::thread> threads;
  for (int p = 0; p < kProducers; ++p) {
    threads.emplace_back([&store, p] {
      for (int i = 0; i < kPerProducer; ++i) store.AddResponse(std::to_string(p * kPerProducer + i));
    });
  }
  for (int c = 0; c < 2; ++c) {
    threads.emplace_back([&, c] {
      // One byte wider than a record so that Fifo can add a terminator; a nonzero return means a
      // record was copied.
      char buffer[kRecordWidth + 1];
      while (taken.load() < kTotal) {
        // One consumer reads like fifo_response, the other like timer_response_log.
        std::optional<std::string> record;
        if (c == 0 && store.Fifo(buffer) != 0) record = std::string(buffer);
        if (c == 1) record = store.TakeOldestFitted();
        if (!record) {
          std::this_thread::yield();
          continue;
        }
        // Keeps the text before the first space, which drops the padding; the numbers themselves
        // contain no spaces.
        got[c].push_back(record->substr(0, record->find(' ')));
        ++taken;
      }
    });
  }
  for (std::thread& t : threads) t.join();

  std::vector<int> all;
  for (const auto& list : got) {
    for (const std::string& s : list) all.push_back(std::stoi(s));
  }
  // Once sorted, a size of kTotal with all[i] == i at every i shows no record was lost or taken
  // twice.
  std::sort(all.begin(), all.end());
  ASSERT_EQ(all.size(), static_cast<size_t>(kTotal));
  for (int i = 0; i < kTotal; ++i) ASSERT_EQ(all[i], i);
  EXPECT_FALSE(store.HasRecords());
}

}  // namespace
