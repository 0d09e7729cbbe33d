#include "cert/worker_choice.h"

#include <gtest/gtest.h>

#include <vector>

namespace q6::cert {
namespace {

TEST(WorkerChoiceTest, FirstEmptyAtOnceElseFewestWithTiesToTheLastVisited) {
  struct Case {
    std::vector<size_t> queued;
    size_t limit;
    std::optional<size_t> chosen;
  };
  const Case cases[] = {
      {{}, 10, std::nullopt},
      {{3, 0, 0}, 10, 1},           // the first empty one, not the last
      {{2, 1, 3, 1}, 10, 3},        // fewest; of the tie the one visited last
      {{1, 2}, 10, 0},
      {{10, 9, 10}, 10, 1},         // full entries are skipped
      {{10, 10}, 10, std::nullopt}, // everyone full: nothing to do
      {{1, 1}, 1, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseEntry(c.queued, c.limit), c.chosen) << ::testing::PrintToString(c.queued);
  }
}

}  // namespace
}  // namespace q6::cert
