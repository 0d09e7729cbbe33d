/*
 * Fills the ring first; once it is full, an order is admitted only when the oldest stamp is at
 * least kRateSpanMs old, and its stamp replaces that oldest one.
 */
#include "core/rate_window.h"

namespace q6 {

bool RateWindow::Admit(uint64_t now_ms) {
  if (used_ < kRateLimit) {
    stamps_[(oldest_ + used_) % kRateLimit] = now_ms;
    ++used_;
    return true;
  }
  if (static_cast<int64_t>(now_ms - stamps_[oldest_]) < static_cast<int64_t>(kRateSpanMs)) return false;
  stamps_[oldest_] = now_ms;
  oldest_ = (oldest_ + 1) % kRateLimit;
  return true;
}

}  // namespace q6
