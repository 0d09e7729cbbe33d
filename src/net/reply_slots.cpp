#include "net/reply_slots.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/word_wait.h"

namespace q6::net {
namespace {

// A reply on loopback or a quiet LAN comes back within microseconds, and a
// sleeping thread takes several to wake: a waiter first spins this many
// rounds (about two microseconds), looking at its word, then yields the
// processor this many times (to the receive thread, when it shares the
// processor), then sleeps on the word. Spinning longer keeps a processor
// from the threads that make the reply (on two processors, the receive
// thread and the server's).
constexpr int kSpinRounds = 200;
constexpr int kYieldRounds = 200;

// One spinner for every two processors, at least one, so that spinners
// never crowd out the receive thread that fills their slots.
int MaxSpinners() {
  static const int max = std::max(1, static_cast<int>(std::thread::hardware_concurrency() / 2));
  return max;
}

inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// Marks a change of the slot for its waiters (under the slots' lock).
inline void Touch(std::atomic<uint32_t>& word) { word.fetch_add(1, std::memory_order_release); }

}  // namespace

uint64_t ReplySlots::Issue(int seq, uint64_t connection, bool wants_raw) {
  if (!Valid(seq)) return 0;
  Slot& slot = slots_[static_cast<size_t>(seq - 1)];
  uint64_t generation;
  {
    platform::MutexLock lock(mutex_);
    slot.state = State::kWaiting;
    slot.failed = false;
    slot.wants_raw = wants_raw;
    slot.text.clear();
    slot.text.shrink_to_fit();
    slot.raw_body.reset();
    slot.connection = connection;
    generation = ++slot.generation;
    if (connection <= dead_through_) FillLocked(slot, dead_failure_, true);
    Touch(slot.word);
  }
  platform::WakeWordWaiters(slot.word);  // a waiter of the old request must see the reuse
  return generation;
}

void ReplySlots::FillLocked(Slot& slot, std::string text, bool failed) {
  slot.state = State::kFilled;
  slot.failed = failed;
  slot.text = std::move(text);
}

void ReplySlots::Fill(int seq, std::string text, std::optional<std::vector<uint8_t>> raw_body) {
  if (!Valid(seq)) return;
  Slot& slot = slots_[static_cast<size_t>(seq - 1)];
  {
    platform::MutexLock lock(mutex_);
    if (slot.state != State::kWaiting) return;
    FillLocked(slot, std::move(text), false);
    if (slot.wants_raw) slot.raw_body = std::move(raw_body);
    Touch(slot.word);
  }
  platform::WakeWordWaiters(slot.word);
}

void ReplySlots::FailConnection(uint64_t connection, const std::string& failure) {
  std::vector<Slot*> failed;
  {
    platform::MutexLock lock(mutex_);
    if (connection >= dead_through_) {
      dead_through_ = connection;
      dead_failure_ = failure;
    }
    for (Slot& slot : slots_) {
      if (slot.state != State::kWaiting || slot.connection > connection) continue;
      FillLocked(slot, failure, true);
      Touch(slot.word);
      failed.push_back(&slot);
    }
  }
  for (Slot* slot : failed) platform::WakeWordWaiters(slot->word);
}

void ReplySlots::Release(int seq, uint64_t generation, bool answered) {
  if (!Valid(seq)) return;
  Slot& slot = slots_[static_cast<size_t>(seq - 1)];
  std::optional<std::vector<uint8_t>> dropped;  // freed outside the lock
  platform::MutexLock lock(mutex_);
  if (slot.generation != generation) return;
  slot.state = State::kIdle;
  slot.text.clear();
  slot.text.shrink_to_fit();
  if (!answered) dropped.swap(slot.raw_body);
}

uint64_t ReplySlots::Generation(int seq) const {
  if (!Valid(seq)) return 0;
  platform::MutexLock lock(mutex_);
  return slots_[static_cast<size_t>(seq - 1)].generation;
}

ReplySlots::Snapshot ReplySlots::WaitFilled(int seq, uint64_t generation, int64_t timeout_ms) {
  if (!Valid(seq)) {
    // No slot will ever fill: wait out the step all the same, so that the
    // caller's loop paces itself like any other wait.
    platform::UniqueLock lock(mutex_);
    never_.wait_for(lock, std::chrono::milliseconds(timeout_ms));
    return {};
  }
  Slot& slot = slots_[static_cast<size_t>(seq - 1)];
  auto done = [&] {
    platform::MutexLock lock(mutex_);
    return DoneLocked(slot, generation);
  };
  // The word is read before the slot is looked at, so a change made after
  // the look makes the spin end and the sleep return at once.
  uint32_t seen = slot.word.load(std::memory_order_acquire);
  if (!done()) {
    if (spinners_.fetch_add(1, std::memory_order_acq_rel) < MaxSpinners()) {
      for (int round = 0; round < kSpinRounds && slot.word.load(std::memory_order_acquire) == seen; ++round) {
        CpuRelax();
      }
      for (int round = 0; round < kYieldRounds && slot.word.load(std::memory_order_acquire) == seen; ++round) {
        std::this_thread::yield();
      }
    }
    spinners_.fetch_sub(1, std::memory_order_acq_rel);
    // Every change of the word ends this wait (a fill, a failure, a reuse);
    // a return without one looks again for another step.
    for (;;) {
      seen = slot.word.load(std::memory_order_acquire);
      if (done() || !platform::WaitWordChange(slot.word, seen, timeout_ms)) break;
    }
  }
  platform::MutexLock lock(mutex_);
  Snapshot snapshot{slot.state == State::kFilled, slot.failed, {}, slot.generation};
  if (snapshot.filled && slot.generation == generation) snapshot.text = std::move(slot.text);
  return snapshot;
}

std::optional<std::vector<uint8_t>> ReplySlots::TakeRawBody(int seq, uint64_t generation) {
  if (!Valid(seq)) return std::nullopt;
  platform::MutexLock lock(mutex_);
  std::optional<std::vector<uint8_t>> body;
  Slot& slot = slots_[static_cast<size_t>(seq - 1)];
  if (slot.generation == generation) body.swap(slot.raw_body);
  return body;
}

size_t ReplySlots::RawBytes() const {
  platform::MutexLock lock(mutex_);
  size_t bytes = 0;
  for (const Slot& slot : slots_) {
    if (slot.raw_body) bytes += slot.raw_body->size();
  }
  return bytes;
}

}  // namespace q6::net
