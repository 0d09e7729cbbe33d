// The order exports' wiring that lives outside the flows: the rate windows
// go with the account records they count.
#include <gtest/gtest.h>

#include "api/order_entry.h"

namespace q6::api {
namespace {

TEST(TableRateWindows, AreEmptiedWithTheAccountTable) {
  AccountTable table;
  table.Append(AccountRecord{"A123456789", 'S', "9A95", "1234567", "stock"});
  TableRateWindows windows(table);
  const orders::OrderAccount account{"A123456789", 'S', "9A95", "1234567"};
  for (size_t i = 0; i < orders::kRateLimit; ++i) ASSERT_TRUE(windows.Current().Admit(account, 5000));
  EXPECT_FALSE(windows.Current().Admit(account, 5000));

  // Log-out empties the table; the next session's first order is admitted
  // at once, within the same second.
  table.Clear();
  table.Append(AccountRecord{"A123456789", 'S', "9A95", "1234567", "stock"});
  EXPECT_TRUE(windows.Current().Admit(account, 5000));
  EXPECT_TRUE(windows.Current().Admit(account, 5000));  // and the window counts again from there
}

}  // namespace
}  // namespace q6::api
