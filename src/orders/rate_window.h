// The per-account order-rate window: at most kRateLimit new orders of one
// account are admitted in any kRateSpanMs milliseconds of the monotonic
// 64-bit tick count. Changes and cancels do not pass through it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "orders/order_ports.h"
#include "platform/sync.h"

namespace q6::orders {

inline constexpr size_t kRateLimit = 200;
inline constexpr uint64_t kRateSpanMs = 1000;

// The stamps of the last kRateLimit admitted orders, oldest first (a ring).
// Not locked: RateWindows guards every window.
class RateWindow {
 public:
  // Admits and records `now_ms` unless kRateLimit stamps lie within the
  // last kRateSpanMs (signed difference, so a clock that stepped back
  // refuses rather than admits).
  bool Admit(uint64_t now_ms);

 private:
  std::array<uint64_t, kRateLimit> stamps_{};
  size_t oldest_ = 0;
  size_t used_ = 0;  // stamps never written do not count
};

// The windows of all accounts, keyed by the account record found. One
// mutex makes each admission atomic: two callers never both take the last
// free place. The exports clear it whenever the account table is emptied,
// so a window lives as long as its account record.
class RateWindows {
 public:
  bool Admit(const AccountRecord& account, uint64_t now_ms);
  void Clear();

 private:
  platform::Mutex mutex_;
  std::map<std::string, RateWindow> windows_;  // guarded by mutex_
};

}  // namespace q6::orders
