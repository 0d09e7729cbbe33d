// The account lookup the order and query flows are given, over a table of
// two accounts (a stock and a futures one), found by the table's own rule.
#pragma once

#include <optional>
#include <string_view>

#include "core/account_table.h"

namespace q6::testing {

class FakeAccounts : public AccountLookup {
 public:
  FakeAccounts() {
    table_.Append({"A123456789", 'S', "1234", "1234567", ""});
    table_.Append({"A123456789", 'S', "9A95", "1234567", ""});
    table_.Append({"A123456789", 'F', "F000000", "7654321", ""});
  }
  std::optional<AccountRecord> Find(std::string_view branch, std::string_view account) const override {
    return table_.Find(branch, account);
  }
  bool AdmitOrder(std::string_view branch, std::string_view account, uint64_t now_ms) override {
    return table_.AdmitOrder(branch, account, now_ms);
  }

 private:
  AccountTable table_;
};

}  // namespace q6::testing
