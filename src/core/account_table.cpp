#include "core/account_table.h"

namespace q6 {

bool AccountMatches(const AccountRecord& record, std::string_view branch, std::string_view account) {
  if (record.market == 'S') {
    if (record.account != account) return false;
    if (!branch.empty() && branch.front() == 'S') branch.remove_prefix(1);
    return branch.size() >= 4 && record.branch.find(branch) != std::string::npos;
  }
  if (record.market == 'F') return record.account == account && record.branch == branch;
  return false;
}

void AccountTable::Append(AccountRecord record) {
  platform::MutexLock lock(mutex_);
  records_.push_back(std::move(record));
}

void AccountTable::Clear() {
  platform::MutexLock lock(mutex_);
  records_.clear();
  ++generation_;
}

uint64_t AccountTable::Generation() const {
  platform::MutexLock lock(mutex_);
  return generation_;
}

size_t AccountTable::Size() const {
  platform::MutexLock lock(mutex_);
  return records_.size();
}

std::vector<AccountRecord> AccountTable::Snapshot() const {
  platform::MutexLock lock(mutex_);
  return records_;
}

int AccountTable::FindIndex(std::string_view branch, std::string_view account) const {
  platform::MutexLock lock(mutex_);
  for (size_t i = 0; i < records_.size(); ++i) {
    if (AccountMatches(records_[i], branch, account)) return static_cast<int>(i);
  }
  return -1;
}

std::optional<AccountRecord> AccountTable::Find(std::string_view branch,
                                                std::string_view account) const {
  platform::MutexLock lock(mutex_);
  for (const AccountRecord& r : records_) {
    if (AccountMatches(r, branch, account)) return r;
  }
  return std::nullopt;
}

}  // namespace q6
