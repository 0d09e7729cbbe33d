#include "net/reply_slots.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace q6::net {
namespace {
constexpr int kPollRounds = 200;

// One poller for every two processors, at least one.
int MaxPollers() {
  static const int max = std::max(1, static_cast<int>(std::thread::hardware_concurrency() / 2));
  return max;
}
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
    slot.ready.store(false, std::memory_order_release);
    slot.generation_seen.store(generation, std::memory_order_release);
    if (connection <= dead_through_) FillLocked(slot, dead_failure_, true);
  }
  slot.changed.notify_all();  // a waiter of the old request must see the reuse
  return generation;
}

void ReplySlots::FillLocked(Slot& slot, std::string text, bool failed) {
  slot.state = State::kFilled;
  slot.failed = failed;
  slot.text = std::move(text);
  slot.ready.store(true, std::memory_order_release);
}

void ReplySlots::Fill(int seq, std::string text, std::optional<std::vector<uint8_t>> raw_body) {
  if (!Valid(seq)) return;
  Slot& slot = slots_[static_cast<size_t>(seq - 1)];
  {
    platform::MutexLock lock(mutex_);
    if (slot.state != State::kWaiting) return;
    FillLocked(slot, std::move(text), false);
    if (slot.wants_raw) slot.raw_body = std::move(raw_body);
  }
  slot.changed.notify_all();
}

void ReplySlots::FailConnection(uint64_t connection, const std::string& failure) {
  platform::MutexLock lock(mutex_);
  if (connection >= dead_through_) {
    dead_through_ = connection;
    dead_failure_ = failure;
  }
  for (Slot& slot : slots_) {
    if (slot.state != State::kWaiting || slot.connection > connection) continue;
    FillLocked(slot, failure, true);
    slot.changed.notify_all();
  }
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

ReplySlots::Snapshot ReplySlots::Read(int seq) const {
  if (!Valid(seq)) return {};
  const Slot& slot = slots_[static_cast<size_t>(seq - 1)];
  platform::MutexLock lock(mutex_);
  return {slot.state == State::kFilled, slot.failed, slot.text, slot.generation};
}

ReplySlots::Snapshot ReplySlots::WaitFilled(int seq, uint64_t generation, int64_t timeout_ms) const {
  if (!Valid(seq)) {
    // No slot will ever fill: wait out the step all the same, so that the
    // caller's loop paces itself like any other wait.
    platform::UniqueLock lock(mutex_);
    never_.wait_for(lock, std::chrono::milliseconds(timeout_ms));
    return {};
  }
  const Slot& slot = slots_[static_cast<size_t>(seq - 1)];
  // Replies on a quiet loopback or LAN come back within microseconds, while
  // waking a blocked thread can cost tens of them: poll briefly first,
  // yielding the processor to the receive thread, then block. Only a few
  // waiters poll at once, so that pollers never crowd out the receive
  // thread that fills their slots.
  if (pollers_.fetch_add(1, std::memory_order_acq_rel) < MaxPollers()) {
    for (int round = 0; round < kPollRounds; ++round) {
      if (slot.ready.load(std::memory_order_acquire) ||
          slot.generation_seen.load(std::memory_order_acquire) != generation) {
        break;
      }
      std::this_thread::yield();
    }
  }
  pollers_.fetch_sub(1, std::memory_order_acq_rel);
  platform::UniqueLock lock(mutex_);
  slot.changed.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] {
    return slot.state == State::kFilled || slot.generation != generation;
  });
  return {slot.state == State::kFilled, slot.failed, slot.text, slot.generation};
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
