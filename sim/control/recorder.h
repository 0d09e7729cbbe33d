// Everything the server received, frame by frame, as raw bytes, so tests can
// assert on them byte for byte, and the certification-test submissions.
// Thread-safe; waits end on a condition (with an upper bound in real time).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "sim/records/exam_record.h"

namespace q6sim {

enum class Port { kOrder, kTest };

struct ReceivedFrame {
  Port port = Port::kOrder;
  int connection = 0;
  std::string user;   // from the header, normalised
  uint32_t tr = 0;
  uint32_t handle = 0;
  std::string bytes;  // the whole frame: 48-byte header and body
  std::string_view Body() const { return std::string_view(bytes).substr(48); }
};

// Something a client sent that breaks the protocol, found in strict mode.
struct Violation {
  Port port = Port::kOrder;
  int connection = 0;
  std::string user;   // from the header, normalised
  uint32_t tr = 0;
  std::string what;   // readable, UTF-8
};

struct ExamSubmission {
  ExamRecord record;
  std::string peer;   // the client's address as the server saw it
  std::string time;   // when it arrived, "YYYY-MM-DD HH:MM:SS"
};

class Recorder {
 public:
  void AddFrame(ReceivedFrame frame);
  void AddExam(ExamSubmission exam);
  void AddViolation(Violation violation);
  // user empty: every frame. Clear forgets violations too.
  std::vector<ReceivedFrame> Frames(const std::string& user) const;
  std::vector<ExamSubmission> Exams() const;
  std::vector<Violation> Violations() const;
  bool WaitForFrames(const std::string& user, size_t count, int timeout_ms) const;
  bool WaitForExams(size_t count, int timeout_ms) const;
  void Clear();

 private:
  size_t CountLocked(const std::string& user) const;

  mutable std::mutex mutex_;  // guards frames_, exams_ and violations_
  mutable std::condition_variable changed_;
  std::vector<ReceivedFrame> frames_;
  std::vector<ExamSubmission> exams_;
  std::vector<Violation> violations_;
};

}  // namespace q6sim
