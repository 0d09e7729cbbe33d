#include "soak/sandbox_process.h"

#include <chrono>
#include <cstring>
#include <fstream>

namespace q6soak {

namespace platform = q6::platform;

namespace {
constexpr char kPushHandle[] = " handle 0x00000000 (no client handle) len ";

// The pushes just traced on a connection that is going: each is counted as
// written at its end instead of delivered.
void CountAtDrop(const std::deque<std::pair<int64_t, std::string>>& recent, PushLedger* ledger) {
  for (const auto& [at, key] : recent) {
    auto d = ledger->delivered.find(key);
    if (d == ledger->delivered.end()) continue;
    if (--d->second == 0) ledger->delivered.erase(d);
    ++ledger->at_drop[key];
  }
}

}  // namespace

std::string ReportKey(std::string_view record) {
  std::string key(record.substr(0, std::min(record.size(), kReportKeyWidth)));
  while (!key.empty() && key.back() == ' ') key.pop_back();
  return key;
}

SandboxProcess::~SandboxProcess() { Stop(); }

bool SandboxProcess::Start(const std::string& program, const std::string& config, const std::string& trace_file,
                           std::string* error) {
  trace_file_ = trace_file;
  trace_ = std::fopen(trace_file.c_str(), "w");
  if (!trace_) {
    *error = "cannot write " + trace_file;
    return false;
  }
  // The program is ours and the paths are our work folder's: quoting with
  // single quotes is enough.
  // The ledger reads the raw trace's frame lines.
  const std::string command = "exec '" + program + "' --config '" + config + "' --strict --trace-raw 2>&1";
  pipe_ = popen(command.c_str(), "r");
  if (!pipe_) {
    *error = "cannot start " + program;
    return false;
  }
  char line[4096];
  while (std::fgets(line, sizeof line, pipe_)) {
    unsigned order = 0, test = 0, control = 0;
    if (std::sscanf(line, "q6sim ports: order %u test %u control %u", &order, &test, &control) == 3) {
      order_port_ = static_cast<uint16_t>(order);
      control_port_ = static_cast<uint16_t>(control);
      break;
    }
  }
  if (!control_port_) {
    *error = std::string("the sandbox did not start: ") + line;
    pclose(pipe_);
    pipe_ = nullptr;
    return false;
  }
  reader_ = std::thread([this] { ReadTrace(); });
  uint32_t loopback = 0;
  platform::ParseIPv4("127.0.0.1", &loopback);
  control_ = platform::OpenTcpSocket();
  if (control_ == platform::kInvalidSocket || platform::ConnectIPv4(control_, loopback, control_port_) != 0) {
    *error = "cannot reach the sandbox's control port";
    return false;
  }
  return true;
}

std::string SandboxProcess::Command(const std::string& line, int timeout_ms) {
  std::lock_guard<std::mutex> lock(control_mutex_);
  if (control_ == platform::kInvalidSocket) return "";
  const std::string out = line + "\n";
  for (size_t sent = 0; sent < out.size();) {
    int n = platform::SendSome(control_, out.data() + sent, static_cast<int>(out.size() - sent));
    if (n <= 0) return "";
    sent += static_cast<size_t>(n);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    size_t end = control_buffer_.find('\n');
    if (end != std::string::npos) {
      std::string answer = control_buffer_.substr(0, end);
      control_buffer_.erase(0, end + 1);
      if (!answer.empty() && answer.back() == '\r') answer.pop_back();
      return answer;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || platform::WaitReadable(control_, left.count()) <= 0) return "";
    char buffer[65536];
    int n = platform::RecvSome(control_, buffer, sizeof buffer);
    if (n <= 0) return "";
    control_buffer_.append(buffer, static_cast<size_t>(n));
  }
}

void SandboxProcess::Stop() {
  if (!pipe_) return;
  Command("quit", 5000);
  {
    std::lock_guard<std::mutex> lock(control_mutex_);
    platform::ShutdownAndClose(control_);
    control_ = platform::kInvalidSocket;
  }
  if (reader_.joinable()) reader_.join();
  pclose(pipe_);
  pipe_ = nullptr;
  if (trace_) std::fclose(trace_);
  trace_ = nullptr;
}

PushLedger SandboxProcess::Pushes() {
  ledger_ = PushLedger();
  failing_.clear();
  recent_.clear();
  std::ifstream trace(trace_file_);
  for (std::string line; std::getline(trace, line);) TraceLine(line);
  return ledger_;
}

void SandboxProcess::ReadTrace() {
  char chunk[8192];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, pipe_)) > 0) std::fwrite(chunk, 1, n, trace_);
  std::fflush(trace_);
}

// "<time> #<connection> -> TR <tr> handle 0x00000000 (no client handle) len <n>: [<record>]"
// is a push; "#<connection> send failed" follows a write that failed;
// "#<connection> dropped on command" and "#<connection> closed" end it.
void SandboxProcess::TraceLine(const std::string& line) {
  if (line.find("    logged in ") != std::string::npos) {
    ++ledger_.logins;
    return;
  }
  if (line.find(" not pushed: no connection registered for reports") != std::string::npos) {
    ++ledger_.not_pushed;
    return;
  }
  size_t hash = line.find(" #");
  if (hash == std::string::npos) return;
  size_t conn_end = line.find(' ', hash + 2);
  if (conn_end == std::string::npos) return;
  const std::string connection = line.substr(hash + 1, conn_end - hash - 1);
  const std::string rest = line.substr(conn_end);
  // "[HH:MM:SS.mmm] ..." : the time of day in milliseconds.
  int hours = 0, minutes = 0, seconds = 0, ms = 0;
  const bool timed = std::sscanf(line.c_str(), "[%d:%d:%d.%d]", &hours, &minutes, &seconds, &ms) == 4;
  const int64_t now = ((int64_t{hours} * 60 + minutes) * 60 + seconds) * 1000 + ms;
  auto& recent = recent_[connection];
  while (!recent.empty() && timed && now - recent.front().first > kAtDropMs) recent.pop_front();
  if (rest == " dropped on command" || rest == " closed") {
    CountAtDrop(recent, &ledger_);
    recent_.erase(connection);
    // The connection is shut: a push traced on it from now on cannot reach
    // the client (its write fails, or is discarded unread).
    failing_.insert(connection);
    return;
  }
  if (rest == " send failed") {
    // The connection is going. Which of the pushes traced on it just now
    // failed is not told (several threads push to one connection), so each
    // of them counts as written at its end, and any later one as failed.
    CountAtDrop(recent, &ledger_);
    recent.clear();
    failing_.insert(connection);
    return;
  }
  if (rest.rfind(" -> TR ", 0) != 0) return;
  size_t handle = rest.find(kPushHandle);
  if (handle == std::string::npos) return;
  size_t open = rest.find(": [", handle);
  size_t close = rest.rfind(']');
  if (open == std::string::npos || close == std::string::npos || close < open + 3) return;
  const std::string key = ReportKey(std::string_view(rest).substr(open + 3, close - open - 3));
  if (failing_.count(connection)) {
    ++ledger_.failed[key];
    return;
  }
  ++ledger_.delivered[key];
  if (timed) recent.emplace_back(now, key);
}

}  // namespace q6soak
