// Word waits on Linux: a private futex on the word.
#include <linux/futex.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/word_wait.h"

namespace q6::platform {
namespace {

uint32_t* Address(const std::atomic<uint32_t>& word) {
  return reinterpret_cast<uint32_t*>(const_cast<std::atomic<uint32_t>*>(&word));
}

int64_t MonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace

bool WaitWordChange(const std::atomic<uint32_t>& word, uint32_t seen, int64_t timeout_ms) {
  const int64_t deadline = timeout_ms < 0 ? -1 : MonotonicMs() + timeout_ms;
  for (;;) {
    if (word.load(std::memory_order_acquire) != seen) return true;
    timespec limit{};
    timespec* limit_ptr = nullptr;
    if (deadline >= 0) {
      const int64_t left = deadline - MonotonicMs();
      if (left <= 0) return false;
      limit.tv_sec = static_cast<time_t>(left / 1000);
      limit.tv_nsec = static_cast<long>(left % 1000) * 1000000;
      limit_ptr = &limit;  // FUTEX_WAIT takes a relative time
    }
    const long r = syscall(SYS_futex, Address(word), FUTEX_WAIT_PRIVATE, seen, limit_ptr, nullptr, 0);
    if (r == 0) return true;  // woken (the caller looks again)
    if (errno == EAGAIN) return true;  // the word had changed already
    if (errno != EINTR && errno != ETIMEDOUT) return true;
    // Interrupted or timed out: the loop checks the word and the time.
  }
}

void WakeWordWaiters(const std::atomic<uint32_t>& word) {
  syscall(SYS_futex, Address(word), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

bool WordWaitIsNative() { return true; }

}  // namespace q6::platform
