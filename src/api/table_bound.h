// State kept per account that must live no longer than the account records
// it counts for: it is emptied whenever the account table was emptied
// (log-out) since it was last handed out. The query rate limits are held
// this way (the order-rate windows live in the account records themselves).
//
// Threading: any caller thread; State must be safe to use from several
// threads itself (the reference outlives the lock).
#pragma once

#include <cstdint>

#include "core/account_table.h"
#include "platform/sync.h"

namespace q6::api {

template <typename State>  // has Clear()
class TableBound {
 public:
  explicit TableBound(const AccountTable& table) : table_(table) {}

  State& Current() {
    platform::MutexLock lock(mutex_);
    const uint64_t generation = table_.Generation();
    if (generation != generation_) {
      state_.Clear();
      generation_ = generation;
    }
    return state_;
  }

 private:
  const AccountTable& table_;
  State state_;
  platform::Mutex mutex_;
  uint64_t generation_ = 0;  // guarded by mutex_: the table's generation state_ belongs to
};

}  // namespace q6::api
