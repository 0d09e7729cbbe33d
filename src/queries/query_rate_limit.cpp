/*
 * Keeps the two latest admitted query times for each market, branch and account key under one
 * mutex, and admits a query by comparing against the older time.
 */
#include "queries/query_rate_limit.h"

namespace q6::queries {

bool QueryRateLimits::Admit(const AccountRecord& account, uint64_t now_ms) {
  const std::string key = std::string(1, account.market) + account.branch + '|' + account.account;
  platform::MutexLock lock(mutex_);
  Times& times = times_[key];
  // A new key starts with both times at 0, so its first query is refused only while the tick count
  // is still under kQuerySpanMs.
  if (static_cast<int64_t>(now_ms - times.older) < static_cast<int64_t>(kQuerySpanMs)) return false;
  times.older = times.newer;
  times.newer = now_ms;
  return true;
}

void QueryRateLimits::Clear() {
  platform::MutexLock lock(mutex_);
  times_.clear();
}

}  // namespace q6::queries
