/*
 * Admits orders per account through a ring of timestamps, with RateWindows mapping each account
 * key to its ring under one mutex.
 */
#include "orders/rate_window.h"

namespace q6::orders {

bool RateWindow::Admit(uint64_t now_ms) {
  if (used_ < kRateLimit) {
    stamps_[(oldest_ + used_) % kRateLimit] = now_ms;
    ++used_;
    return true;
  }
  // Full ring: admit only if the oldest stamp is at least kRateSpanMs old. With the oldest at
  // 5000, now 5999 refuses and now 6000 admits, replacing that stamp.
  if (static_cast<int64_t>(now_ms - stamps_[oldest_]) < static_cast<int64_t>(kRateSpanMs)) return false;
  stamps_[oldest_] = now_ms;
  oldest_ = (oldest_ + 1) % kRateLimit;
  return true;
}

bool RateWindows::Admit(const AccountRecord& account, uint64_t now_ms) {
  // The key joins market, branch and account with '|'; windows_[key] creates an empty window for
  // an account not seen before.
  std::string key = std::string(1, account.market) + '|' + account.branch + '|' + account.account;
  platform::MutexLock lock(mutex_);
  return windows_[key].Admit(now_ms);
}

void RateWindows::Clear() {
  platform::MutexLock lock(mutex_);
  windows_.clear();
}

}  // namespace q6::orders
