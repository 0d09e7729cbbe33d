// The session flags: one word changed only by atomic operations, because the
// receive thread, the reconnect timer and the caller's threads all read and
// change it.
#pragma once

#include <atomic>
#include <cstdint>

namespace q6 {

inline constexpr uint32_t kConnected = 0x01;
inline constexpr uint32_t kInitialized = 0x02;
inline constexpr uint32_t kCertVerified = 0x08;
inline constexpr uint32_t kLoggedIn = 0x10;
// log_out and Reconnect clear these together.
inline constexpr uint32_t kSessionBits = kInitialized | kCertVerified | kLoggedIn;

class SessionFlags {
 public:
  void Set(uint32_t bits) { word_.fetch_or(bits); }
  void Clear(uint32_t bits) { word_.fetch_and(~bits); }
  bool Test(uint32_t bit) const { return (word_.load() & bit) != 0; }
  uint32_t Word() const { return word_.load(); }

 private:
  std::atomic<uint32_t> word_{0};
};

}  // namespace q6
