// RecvQueue: one slot per sequence number (1..400) in which the receive
// thread leaves the reply to that request. A slot is emptied when its
// sequence number is handed out and filled when the reply arrives; reading
// does not empty it. Each slot has its own condition variable, so a waiting
// caller wakes as soon as its own reply is stored and no other waiter does.
//
// Threading: every member is safe from any thread; mutex_ guards all slots.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net/request_handles.h"
#include "platform/sync.h"

namespace q6::net {

class ReplySlots {
 public:
  // The slot's generation counts how often it was emptied: a waiter that
  // sees it change knows its sequence number went to a newer request.
  uint64_t Empty(int seq);
  void Fill(int seq, std::string text, std::optional<std::vector<uint8_t>> raw_body);

  struct Snapshot {
    bool filled = false;
    std::string text;
    uint64_t generation = 0;
  };
  Snapshot Read(int seq) const;
  // Waits up to timeout_ms (real time) for the slot to be filled or reused.
  Snapshot WaitFilled(int seq, uint64_t generation, int64_t timeout_ms) const;
  // Moves the raw reply body out of the slot (the asking operation owns it).
  std::optional<std::vector<uint8_t>> TakeRawBody(int seq);

 private:
  struct Slot {
    bool filled = false;
    std::string text;
    std::optional<std::vector<uint8_t>> raw_body;
    uint64_t generation = 0;
    mutable std::condition_variable changed;
    // Mirrors of `filled` and `generation` that a waiter may poll without
    // the lock before it blocks (see WaitFilled).
    std::atomic<bool> ready{false};
    std::atomic<uint64_t> generation_seen{0};
  };
  static bool Valid(int seq) { return seq >= 1 && seq <= kSequenceCount; }

  mutable platform::Mutex mutex_;  // guards every slot
  std::array<Slot, kSequenceCount> slots_;
  mutable std::condition_variable never_;  // paces waits for invalid handles
  mutable std::atomic<int> pollers_{0};    // waiters polling before they block
};

}  // namespace q6::net
