// The sandbox order server (q6sim) as a child process, the way a customer
// runs it: started with its settings file, driven through its control port,
// and watched through its frame trace on stdout. The trace is the
// sandbox's own record of every report it pushed and whether the write
// reached the connection.
#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/socket.h"

namespace q6soak {

// What the trace says about pushed reports, by report key (see ReportKey).
struct PushLedger {
  std::map<std::string, int> delivered;  // written to an open connection
  // Traced after a write to that connection failed or after the sandbox
  // dropped or closed it: never reached the client.
  std::map<std::string, int> failed;
  // Written less than kAtDropMs before the sandbox dropped or closed that
  // connection or a write to it failed: the bytes may still have been in
  // flight, and a connection closed with unread requests is reset, which
  // discards them at the client. Such a report must come back through the
  // recall when it is not in the store.
  std::map<std::string, int> at_drop;
  int not_pushed = 0;                    // no connection registered for reports at that moment
  int logins = 0;                        // logins the sandbox accepted (session starts and reconnections)
};

// Pushed report (223 bytes): after the reply code and record type (4), the
// order number, sequence and fill number.
inline constexpr size_t kPushNumber = 27, kPushSequence = 32, kPushFill = 88;
inline constexpr size_t kNumberWidth = 5, kSequenceWidth = 6, kFillWidth = 20;
inline constexpr size_t kReportKeyWidth = kPushFill + kFillWidth;

// The part of a report record that tells one report from another: reply
// code, record type and body up to the fill number's end (the message after
// it may hold double-byte text, which the trace shows converted).
std::string ReportKey(std::string_view record);

inline constexpr int64_t kAtDropMs = 200;

class SandboxProcess {
 public:
  SandboxProcess() = default;
  ~SandboxProcess();
  SandboxProcess(const SandboxProcess&) = delete;
  SandboxProcess& operator=(const SandboxProcess&) = delete;

  // Starts the program with this settings file (ports chosen by it) and
  // connects to its control port; keeps its trace in trace_file. False with
  // error on failure.
  bool Start(const std::string& program, const std::string& config, const std::string& trace_file,
             std::string* error);
  uint16_t OrderPort() const { return order_port_; }

  // One control command; returns the answer line ("" when the connection
  // failed or the answer did not come within timeout_ms).
  std::string Command(const std::string& line, int timeout_ms = 10000);

  // Asks it to quit and reads the trace to its end. Idempotent.
  void Stop();
  // Read from the kept trace once Stop has returned (so that the record
  // costs this process no memory while the soak measures it).
  PushLedger Pushes();

 private:
  void ReadTrace();
  void TraceLine(const std::string& line);

  FILE* pipe_ = nullptr;
  FILE* trace_ = nullptr;
  std::string trace_file_;
  std::thread reader_;
  uint16_t order_port_ = 0;
  uint16_t control_port_ = 0;
  q6::platform::SocketHandle control_ = q6::platform::kInvalidSocket;
  std::mutex control_mutex_;
  std::string control_buffer_;  // guarded by control_mutex_

  // Used by Pushes only.
  PushLedger ledger_;
  std::set<std::string> failing_;  // connections with a failed write, or shut by the sandbox
  // connection -> its recent pushes (time of day in ms, key)
  std::map<std::string, std::deque<std::pair<int64_t, std::string>>> recent_;
};

}  // namespace q6soak
