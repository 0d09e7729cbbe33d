// The accounts the logged-in user may trade, as the signed-accounts reply
// lists them, and the lookup by branch and account number that the
// certificate cache, the orders and the queries share. Each account record
// carries its order-rate window, so the window lives exactly as long as
// the record.
//
// The table is indexed by account number (the one part every match rule
// compares exactly), so a lookup compares a few records, not all of them,
// and the order path asks it without copying a record.
//
// Threading: every method is safe from any thread. Lookups share the
// table's lock; Append and Clear take it alone. Each record's rate window
// has its own lock, so orders of different accounts never wait on each
// other. Find returns a copy so that no caller holds a reference into the
// table.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/rate_window.h"
#include "platform/sync.h"

namespace q6 {

struct AccountRecord {
  std::string holder_id;  // reply bytes 0-9: the user the account belongs to
  char market = ' ';      // 'S' stock, 'F' futures/options
  std::string branch;     // up to 7 characters
  std::string account;    // up to 7 characters
  std::string text;       // the 40-byte account text as it came
};

// Find account, as the certificate cache, the orders and the queries are
// given it (tests pass fakes or a table of their own).
class AccountLookup {
 public:
  virtual ~AccountLookup() = default;
  // The first record that matches by the rule below, or nothing.
  virtual std::optional<AccountRecord> Find(std::string_view branch, std::string_view account) const = 0;
  // Whether Find would find a record, without copying it.
  virtual bool Contains(std::string_view branch, std::string_view account) const {
    return Find(branch, account).has_value();
  }
  // The rate gate of a new order: admits it into the window of the record
  // found at now_ms; false when the window is full or there is no record.
  virtual bool AdmitOrder(std::string_view branch, std::string_view account, uint64_t now_ms) = 0;
};

class AccountTable final : public AccountLookup {
 public:
  void Append(AccountRecord record);
  // Drops every record, and with them their rate windows.
  void Clear();
  size_t Size() const;
  std::vector<AccountRecord> Snapshot() const;
  // Stock accounts match on the exact account number and a branch (after
  // one leading 'S' is dropped) of at least 4 characters found inside the
  // record's branch; futures accounts match both exactly. First match wins.
  std::optional<AccountRecord> Find(std::string_view branch, std::string_view account) const override;
  bool Contains(std::string_view branch, std::string_view account) const override;
  bool AdmitOrder(std::string_view branch, std::string_view account, uint64_t now_ms) override;
  // The holder id of the record found (its first 10 bytes), or nothing.
  std::optional<std::string> FindHolderId(std::string_view branch, std::string_view account) const;
  int FindIndex(std::string_view branch, std::string_view account) const;
  // Counts the Clear calls, so that state kept per account elsewhere (the
  // query rate limits) can be dropped together with the records.
  uint64_t Generation() const;

 private:
  struct Entry {
    explicit Entry(AccountRecord r) : record(std::move(r)) {}
    const AccountRecord record;
    platform::Mutex window_mutex;  // guards window
    RateWindow window;
  };
  // The index of the first matching record, or -1. Under mutex_ (shared).
  int FindLocked(std::string_view branch, std::string_view account) const;

  mutable platform::SharedMutex mutex_;
  std::vector<std::unique_ptr<Entry>> entries_;  // guarded by mutex_, in reply order
  // Account number -> indices into entries_, ascending; guarded by mutex_.
  std::map<std::string, std::vector<uint32_t>, std::less<>> by_account_;
  uint64_t generation_ = 0;  // guarded by mutex_
};

// True when record matches (branch, account) by the rule above.
bool AccountMatches(const AccountRecord& record, std::string_view branch, std::string_view account);

}  // namespace q6
