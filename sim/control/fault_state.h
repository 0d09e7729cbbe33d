// Faults that tests and users switch on: a delay before every reply,
// silence (frames are read and recorded but not answered), dropping a user's
// connection after a number of further frames, and one-shot damage to the
// next frame sent to a user (broken handle, corrupt compressed body,
// oversized header then close). Thread-safe: the control port sets, the
// connection threads take.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>

#include "sim/wire/compression.h"

namespace q6sim {

enum class FrameFault { kNone, kBadHandle, kCorruptHeader, kCorruptTruncated, kOversize };

class FaultState {
 public:
  void SetDelay(uint32_t ms);
  uint32_t Delay() const;
  void SetSilence(bool on);
  bool Silenced() const;

  // The connection of user closes when the frames-th further frame from that
  // user arrives (1: the next one), before it is answered.
  void DropAfter(const std::string& user, int frames);
  // Counts one frame from user; true when this frame ends the connection.
  bool CountFrame(const std::string& user);

  void QueueFrameFault(const std::string& user, FrameFault fault);
  // The fault for the next frame sent to user, removed from the queue.
  FrameFault TakeFrameFault(const std::string& user);

 private:
  mutable std::mutex mutex_;  // guards everything below
  uint32_t delay_ms_ = 0;
  bool silence_ = false;
  std::map<std::string, int> drop_after_;
  std::map<std::string, std::deque<FrameFault>> frame_faults_;
};

}  // namespace q6sim
