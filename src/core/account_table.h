// The accounts the logged-in user may trade, as the signed-accounts reply
// lists them, and the lookup by branch and account number that the
// certificate cache, the orders and the queries share.
//
// Threading: every method takes the table's own lock; Find returns a copy so
// that no caller holds a reference into the table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sync.h"

namespace q6 {

struct AccountRecord {
  std::string holder_id;  // reply bytes 0-9: the user the account belongs to
  char market = ' ';      // 'S' stock, 'F' futures/options
  std::string branch;     // up to 7 characters
  std::string account;    // up to 7 characters
  std::string text;       // the 40-byte account text as it came
  // The order-rate window of the account lives with the order exports
  // (api/order_entry.h), which empty it with the table.
};

// Find account, as the certificate cache, the orders and the queries are
// given it (tests pass fakes or a table of their own).
class AccountLookup {
 public:
  virtual ~AccountLookup() = default;
  // The first record that matches by the rule below, or nothing.
  virtual std::optional<AccountRecord> Find(std::string_view branch, std::string_view account) const = 0;
};

class AccountTable final : public AccountLookup {
 public:
  void Append(AccountRecord record);
  void Clear();
  size_t Size() const;
  std::vector<AccountRecord> Snapshot() const;
  // Stock accounts match on the exact account number and a branch (after
  // one leading 'S' is dropped) of at least 4 characters found inside the
  // record's branch; futures accounts match both exactly. First match wins.
  std::optional<AccountRecord> Find(std::string_view branch, std::string_view account) const override;
  int FindIndex(std::string_view branch, std::string_view account) const;
  // Counts the Clear calls, so that state kept per account elsewhere (the
  // order-rate windows) can be dropped together with the records.
  uint64_t Generation() const;

 private:
  mutable platform::Mutex mutex_;
  std::vector<AccountRecord> records_;  // guarded by mutex_
  uint64_t generation_ = 0;              // guarded by mutex_
};

// True when record matches (branch, account) by the rule above.
bool AccountMatches(const AccountRecord& record, std::string_view branch, std::string_view account);

}  // namespace q6
