#include <gtest/gtest.h>

#include "core/account_table.h"

namespace q6 {
namespace {

TEST(AccountTable, FindAccountRules) {
  AccountTable table;
  EXPECT_EQ(table.FindIndex("9A95", "1234567"), -1);  // empty table
  table.Append({"A123456789", 'S', "9A95", "1234567", "stock"});
  table.Append({"A123456789", 'F', "F000000", "7654321", "futures"});
  table.Append({"B987654321", 'S', "S9A95X", "1111111", "second stock"});
  table.Append({"C111111111", 'S', "7B12", "1234567", "same number, other branch"});
  struct Case {
    const char* branch;
    const char* account;
    int expected;
  } cases[] = {
      {"9A95", "1234567", 0},
      {"7B12", "1234567", 3},       // the same number under another branch
      {"S9A95", "1234567", 0},      // one leading S is dropped
      {"A95", "1234567", -1},       // fewer than 4 characters left
      {"SS9A9", "1234567", -1},     // only one S is dropped: "S9A9" is not in "9A95"
      {"9A95", "123456", -1},       // stock account numbers match exactly
      {"9A95X", "1111111", 2},      // the branch may occur inside the record's branch
      {"F000000", "7654321", 1},
      {"F00000", "7654321", -1},    // futures branches match exactly
      {"F000000", "765432", -1},
      {"", "", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(table.FindIndex(c.branch, c.account), c.expected) << c.branch << "/" << c.account;
  }
  EXPECT_EQ(table.Find("9A95", "1234567")->holder_id, "A123456789");
  table.Clear();
  EXPECT_EQ(table.Size(), 0u);
}

}  // namespace
}  // namespace q6
