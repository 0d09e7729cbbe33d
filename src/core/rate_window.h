// The order-rate window of one account: at most kRateLimit new orders of
// the account are admitted in any kRateSpanMs milliseconds of the monotonic
// 64-bit tick count. Each account record holds its own (AccountTable);
// changes and cancels do not pass through it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace q6 {

inline constexpr size_t kRateLimit = 200;
inline constexpr uint64_t kRateSpanMs = 1000;

// The stamps of the last kRateLimit admitted orders, oldest first (a ring).
// Not locked: its holder guards it.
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

}  // namespace q6
