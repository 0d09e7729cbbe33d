/*
 * Implements the event with a flag guarded by a mutex and a condition variable: Set wakes one
 * waiter in auto-reset mode or all in manual mode, and a successful Wait clears the flag only in
 * auto-reset mode.
 */
#include "platform/sync.h"

#include <chrono>

namespace q6::platform {

Event::Event(Reset mode, bool initially_set) : mode_(mode), set_(initially_set) {}

void Event::Set() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    set_ = true;
  }
  if (mode_ == Reset::kAuto) {
    cv_.notify_one();
  } else {
    cv_.notify_all();
  }
}

void Event::ResetEvent() {
  std::lock_guard<std::mutex> lock(mutex_);
  set_ = false;
}

bool Event::Wait(int64_t timeout_ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  // A negative timeout waits without limit.
  if (timeout_ms < 0) {
    cv_.wait(lock, [this] { return set_; });
  } else if (!cv_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [this] { return set_; })) {
    return false;
  }
  if (mode_ == Reset::kAuto) set_ = false;
  return true;
}

}  // namespace q6::platform
