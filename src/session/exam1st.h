// exam1st: hands the API certification test to the broker's test server on
// a connection of its own, and answers at once.
//
// Threading: callers may overlap; the submission window has its own lock.
#pragma once

#include <string>
#include <string_view>

#include "core/session_state.h"
#include "log/log.h"
#include "platform/clock.h"
#include "platform/sync.h"
#include "session/exam_record.h"

namespace q6::session {

// The test server when q6.ini names none (a deployment constant).
inline constexpr char kDefaultTestServerAddress[] = "203.0.113.30";

class CertificationTest {
 public:
  CertificationTest(SessionState& state, platform::Clock& clock, OperationLog& log)
      : state_(state), clock_(clock), log_(log) {}

  std::string Submit(std::string_view user_id, std::string_view branch, std::string_view account,
                     std::string_view content);

 private:
  // Connects, sends the framed record and closes; nothing is reported.
  void Send(std::string_view user_id, std::string_view branch, std::string_view account,
            const std::vector<std::string>& fields);

  SessionState& state_;
  platform::Clock& clock_;
  OperationLog& log_;
  platform::Mutex window_mutex_;
  ExamWindow window_;  // guarded by window_mutex_
};

}  // namespace q6::session
