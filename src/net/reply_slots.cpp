#include "net/reply_slots.h"

#include <chrono>

namespace q6::net {

uint64_t ReplySlots::Empty(int seq) {
  if (!Valid(seq)) return 0;
  Slot& slot = slots_[static_cast<size_t>(seq - 1)];
  uint64_t generation;
  {
    platform::MutexLock lock(mutex_);
    slot.filled = false;
    slot.text.clear();
    slot.raw_body.reset();
    generation = ++slot.generation;
  }
  slot.changed.notify_all();  // a waiter of the old request must see the reuse
  return generation;
}

void ReplySlots::Fill(int seq, std::string text, std::optional<std::vector<uint8_t>> raw_body) {
  if (!Valid(seq)) return;
  Slot& slot = slots_[static_cast<size_t>(seq - 1)];
  {
    platform::MutexLock lock(mutex_);
    slot.filled = true;
    slot.text = std::move(text);
    slot.raw_body = std::move(raw_body);
  }
  slot.changed.notify_all();
}

ReplySlots::Snapshot ReplySlots::Read(int seq) const {
  if (!Valid(seq)) return {};
  const Slot& slot = slots_[static_cast<size_t>(seq - 1)];
  platform::MutexLock lock(mutex_);
  return {slot.filled, slot.text, slot.generation};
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
  platform::UniqueLock lock(mutex_);
  slot.changed.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                        [&] { return slot.filled || slot.generation != generation; });
  return {slot.filled, slot.text, slot.generation};
}

std::optional<std::vector<uint8_t>> ReplySlots::TakeRawBody(int seq) {
  if (!Valid(seq)) return std::nullopt;
  platform::MutexLock lock(mutex_);
  std::optional<std::vector<uint8_t>> body;
  body.swap(slots_[static_cast<size_t>(seq - 1)].raw_body);
  return body;
}

}  // namespace q6::net
