/*
 * Holds the trading accounts in reply order, with a map from account number to the indices of its
 * records, so a lookup tests only the records that share that number. Lookups go through
 * FindLocked under the shared lock, while Append and Clear take the lock alone. Each entry also
 * owns a rate window with its own mutex, which AdmitOrder locks while it holds the shared table
 * lock.
 */
#include "core/account_table.h"

namespace q6 {

bool AccountMatches(const AccountRecord& record, std::string_view branch, std::string_view account) {
  if (record.market == 'S') {
    if (record.account != account) return false;
    // Stock branch "S1234" becomes "1234" before the substring test; a branch shorter than 4
    // characters after that, an empty one included, never matches.
    if (!branch.empty() && branch.front() == 'S') branch.remove_prefix(1);
    return branch.size() >= 4 && record.branch.find(branch) != std::string::npos;
  }
  // A record of any market other than 'S' or 'F' never matches.
  if (record.market == 'F') return record.account == account && record.branch == branch;
  return false;
}

void AccountTable::Append(AccountRecord record) {
  platform::WriterLock lock(mutex_);
  // The index is read before the push, so it is the new entry's position. Entries sit behind
  // unique_ptr, so an Entry with its mutex never moves when the vector grows.
  const uint32_t index = static_cast<uint32_t>(entries_.size());
  by_account_[record.account].push_back(index);
  entries_.push_back(std::make_unique<Entry>(std::move(record)));
}

void AccountTable::Clear() {
  platform::WriterLock lock(mutex_);
  entries_.clear();
  by_account_.clear();
  // Bumped on each Clear, so state kept per account elsewhere can tell that the records were
  // replaced.
  ++generation_;
}

uint64_t AccountTable::Generation() const {
  platform::ReaderLock lock(mutex_);
  return generation_;
}

size_t AccountTable::Size() const {
  platform::ReaderLock lock(mutex_);
  return entries_.size();
}

std::vector<AccountRecord> AccountTable::Snapshot() const {
  platform::ReaderLock lock(mutex_);
  std::vector<AccountRecord> records;
  records.reserve(entries_.size());
  for (const auto& entry : entries_) records.push_back(entry->record);
  return records;
}

int AccountTable::FindLocked(std::string_view branch, std::string_view account) const {
  // Both rules compare the account number exactly: only the records of
  // that number can match, and the first of them in reply order wins.
  auto same_number = by_account_.find(account);
  if (same_number == by_account_.end()) return -1;
  for (const uint32_t index : same_number->second) {
    // Indices are appended in ascending order, so the first match found is the earliest matching
    // record in reply order.
    if (AccountMatches(entries_[index]->record, branch, account)) return static_cast<int>(index);
  }
  return -1;
}

int AccountTable::FindIndex(std::string_view branch, std::string_view account) const {
  platform::ReaderLock lock(mutex_);
  return FindLocked(branch, account);
}

std::optional<AccountRecord> AccountTable::Find(std::string_view branch, std::string_view account) const {
  platform::ReaderLock lock(mutex_);
  const int index = FindLocked(branch, account);
  if (index < 0) return std::nullopt;
  return entries_[static_cast<size_t>(index)]->record;
}

bool AccountTable::Contains(std::string_view branch, std::string_view account) const {
  platform::ReaderLock lock(mutex_);
  return FindLocked(branch, account) >= 0;
}

std::optional<std::string> AccountTable::FindHolderId(std::string_view branch, std::string_view account) const {
  platform::ReaderLock lock(mutex_);
  const int index = FindLocked(branch, account);
  if (index < 0) return std::nullopt;
  // Cut to at most 10 bytes; a shorter id is returned as it is, not padded.
  return entries_[static_cast<size_t>(index)]->record.holder_id.substr(0, 10);
}

bool AccountTable::AdmitOrder(std::string_view branch, std::string_view account, uint64_t now_ms) {
  // The table's lock, shared, keeps the record alive; the window's own
  // lock makes the admission atomic, so two callers never both take its
  // last free place.
  platform::ReaderLock lock(mutex_);
  const int index = FindLocked(branch, account);
  if (index < 0) return false;
  Entry& entry = *entries_[static_cast<size_t>(index)];
  // The window is locked only once the entry is found, and the table lock stays shared, so other
  // lookups go on while this window is checked.
  platform::MutexLock window_lock(entry.window_mutex);
  return entry.window.Admit(now_ms);
}

}  // namespace q6
