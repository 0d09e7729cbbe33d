/*
 * Keeps received frames, exam submissions and violations in arrival order under one mutex.
 * AddFrame and AddExam wake all waiters on one condition variable. Each wait re-checks its count
 * under the lock until the count is met or the timeout passes. Readers get copies of the vectors,
 * so results stay valid while other threads keep adding.
 */
#include "sim/control/recorder.h"

#include <chrono>

namespace q6sim {

void Recorder::AddFrame(ReceivedFrame frame) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    frames_.push_back(std::move(frame));
  }
  // Notifying after the lock is released lets woken waiters take the mutex at once.
  changed_.notify_all();
}

void Recorder::AddExam(ExamSubmission exam) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    exams_.push_back(std::move(exam));
  }
  changed_.notify_all();
}

// No notify here: neither wait looks at violations.
void Recorder::AddViolation(Violation violation) {
  std::lock_guard<std::mutex> lock(mutex_);
  violations_.push_back(std::move(violation));
}

std::vector<Violation> Recorder::Violations() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return violations_;
}

size_t Recorder::CountLocked(const std::string& user) const {
  // Must be called with mutex_ held; an empty user counts every frame.
  if (user.empty()) return frames_.size();
  size_t n = 0;
  for (const auto& f : frames_) n += f.user == user;
  return n;
}

std::vector<ReceivedFrame> Recorder::Frames(const std::string& user) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<ReceivedFrame> out;
  for (const auto& f : frames_)
    if (user.empty() || f.user == user) out.push_back(f);
  return out;
}

std::vector<ExamSubmission> Recorder::Exams() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return exams_;
}

bool Recorder::WaitForFrames(const std::string& user, size_t count, int timeout_ms) const {
  std::unique_lock<std::mutex> lock(mutex_);
  // The predicate is checked before waiting, so a count already met returns true at once; false
  // means the count was still short at the timeout.
  return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                           [&] { return CountLocked(user) >= count; });
}

bool Recorder::WaitForExams(size_t count, int timeout_ms) const {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return exams_.size() >= count; });
}

void Recorder::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  frames_.clear();
  exams_.clear();
  violations_.clear();
}

}  // namespace q6sim
