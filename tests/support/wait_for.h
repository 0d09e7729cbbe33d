// Waits for a condition that another thread makes true, checking it every
// millisecond up to a bound; true as soon as it holds. The bound is for a
// thread that never gets there: a loaded machine (sanitizers, wine, other
// builds) may hold one that does for seconds.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace q6::testing {

inline bool WaitFor(const std::function<bool()>& condition, int timeout_ms = 30000) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace q6::testing
