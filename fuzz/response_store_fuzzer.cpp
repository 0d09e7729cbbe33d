// Feeds the response store with arbitrary pushed texts, cut into reports of
// a length chosen by the first input byte, and drains it through each of
// its reads: every record comes out fitted to its width, in arrival order,
// and the store ends empty.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "log/log.h"
#include "platform/clock.h"
#include "platform/sync.h"
#include "reports/response_store.h"
#include "support/fake_clock.h"
#include "support/unique_name.h"

namespace {

using q6::reports::FitRecord;
using q6::reports::kRecordWidth;

// One store for the whole run: its event is a system-wide object, made
// once and removed at exit.
q6::reports::ResponseStore& Store() {
  static q6::testing::FakeClock clock;
  static q6::OperationLog log(clock);
  static const std::string name = q6::testing::UniqueEventName("Global\\q6fuzz");
  static q6::reports::ResponseStore store(log, [] { return name; });
  static const bool removed_at_exit = [] {
    std::atexit([] { q6::platform::RemoveNamedEvent(name); });
    return true;
  }();
  (void)removed_at_exit;
  return store;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t chunk = data[0] % 251 + 1;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  q6::reports::ResponseStore& store = Store();
  size_t added = 0;
  for (size_t at = 0; at < text.size(); at += chunk, ++added) store.AddResponse(text.substr(at, chunk));

  // All of them, unchanged by the look.
  const std::optional<std::string> all = store.AllFitted();
  if (all.has_value() != (added > 0) || (all && all->size() != added * kRecordWidth)) __builtin_trap();
  // Then one by one, by turns through the two reads that remove.
  char buffer[kRecordWidth + 1];
  for (size_t i = 0, at = 0; i < added; ++i, at += chunk) {
    const std::string expected = FitRecord(text.substr(at, chunk));
    std::string got;
    if (i % 2 == 0) {
      if (store.Fifo(buffer) != static_cast<int>(kRecordWidth) || buffer[kRecordWidth] != '\0') __builtin_trap();
      got.assign(buffer, kRecordWidth);
    } else {
      std::optional<std::string> record = store.TakeOldestFitted();
      if (!record) __builtin_trap();
      got = *record;
    }
    if (got != expected || all->compare(i * kRecordWidth, kRecordWidth, expected) != 0) __builtin_trap();
  }
  if (store.HasRecords() || store.Fifo(buffer) != 0) __builtin_trap();
  return 0;
}
