// Waiting on a 32-bit word: a thread sleeps while the word holds the value
// it last saw, and whoever changes the word wakes the threads sleeping on
// it. Nothing but the word is shared, so a waiter is woken only by a change
// of its own word, and a change made between the waiter's look and its
// sleep is never missed (the system compares the word again as it puts the
// thread to sleep). Linux: futex on the word. Windows: WaitOnAddress and
// WakeByAddressAll where the system offers them (Windows 8 and later),
// else one process-wide lock and condition variable that every change
// notifies.
//
// Threading: any thread. The word must outlive every waiter and waker.
#pragma once

#include <atomic>
#include <cstdint>

namespace q6::platform {

static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t) && std::atomic<uint32_t>::is_always_lock_free);

// Sleeps while `word` holds `seen`, at most timeout_ms of real time
// (-1: without limit). Returns false when the time ran out with the word
// unchanged, true otherwise (it may also return true early, without a
// change: callers look at their state again).
bool WaitWordChange(const std::atomic<uint32_t>& word, uint32_t seen, int64_t timeout_ms);

// Wakes every thread sleeping on `word`. Call it after changing the word.
void WakeWordWaiters(const std::atomic<uint32_t>& word);

// True when the waits above sleep on the word itself (futex,
// WaitOnAddress), false when they share the process-wide fallback.
bool WordWaitIsNative();

}  // namespace q6::platform
