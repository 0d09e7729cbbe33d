/*
 * Holds the fault switches behind one mutex. The delay and silence flag are plain values read on
 * demand. Each user can have a countdown of frames until their connection drops. Each user can
 * also have a queue of one-shot frame faults, taken in the order they were queued.
 */
#include "sim/control/fault_state.h"

namespace q6sim {

void FaultState::SetDelay(uint32_t ms) {
  std::lock_guard<std::mutex> lock(mutex_);
  delay_ms_ = ms;
}

uint32_t FaultState::Delay() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return delay_ms_;
}

void FaultState::SetSilence(bool on) {
  std::lock_guard<std::mutex> lock(mutex_);
  silence_ = on;
}

bool FaultState::Silenced() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return silence_;
}

void FaultState::DropAfter(const std::string& user, int frames) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A zero or negative count cancels any pending drop for the user rather than dropping at once; a
  // positive count replaces an earlier one.
  if (frames <= 0) drop_after_.erase(user);
  else drop_after_[user] = frames;
}

bool FaultState::CountFrame(const std::string& user) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = drop_after_.find(user);
  if (it == drop_after_.end()) return false;
  // The count is decremented before the test, so DropAfter(user, 1) makes the very next frame
  // return true; with 3, the third counted frame does, and erasing the entry makes later frames
  // return false.
  if (--it->second > 0) return false;
  drop_after_.erase(it);
  return true;
}

void FaultState::QueueFrameFault(const std::string& user, FrameFault fault) {
  std::lock_guard<std::mutex> lock(mutex_);
  frame_faults_[user].push_back(fault);
}

FrameFault FaultState::TakeFrameFault(const std::string& user) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = frame_faults_.find(user);
  if (it == frame_faults_.end() || it->second.empty()) return FrameFault::kNone;
  FrameFault fault = it->second.front();
  it->second.pop_front();
  // Erasing the emptied queue means a user with no queued faults has no map entry.
  if (it->second.empty()) frame_faults_.erase(it);
  return fault;
}

}  // namespace q6sim
