// The server's state and threads behind Server: three listeners (order,
// test, control) each with an accept thread, and one thread per accepted
// connection. Stop shuts every socket down, which wakes each blocked
// accept and receive, and joins every thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/socket.h"
#include "platform/thread.h"
#include "sim/settings/config.h"
#include "sim/server/peer_socket.h"
#include "sim/control/fault_state.h"
#include "sim/market/market.h"
#include "sim/market/order_book.h"
#include "sim/market/price_walk.h"
#include "sim/control/recorder.h"
#include "sim/handlers/tr_handlers.h"
#include "sim/control/tracer.h"

namespace q6sim {

class Server;

// The serving loops, one per port kind (each in its own file).
class ServerCore;
void ServeOrderConnection(ServerCore& core, PeerSocket& connection);
void ServeExamConnection(ServerCore& core, PeerSocket& connection);
void ServeControlConnection(ServerCore& core, PeerSocket& connection);

class ServerCore {
 public:
  enum class Kind { kOrder, kTest, kControl };

  ServerCore(Config config, q6::platform::Clock* clock, TraceSink trace, Server& owner);
  ~ServerCore();

  bool Start(std::string* error);
  void Stop();
  uint16_t PortOf(Kind kind) const;

  const Config& config() const { return config_; }
  q6::platform::Clock& clock() { return clock_; }
  Tracer& tracer() { return tracer_; }
  Recorder& recorder() { return recorder_; }
  FaultState& faults() { return faults_; }
  OrderBook& book() { return book_; }
  Market& market() { return market_; }
  Server& owner() { return owner_; }

  // Refusal, canned reply, handler, or the generic reply, in that order.
  std::optional<Reply> Dispatch(HandlerContext& context, const Request& request);
  // Frames and sends: reply delay, one-shot faults, compression, trace.
  void SendFrame(PeerSocket& connection, FrameHeader header, std::string body, bool never_compress,
                 bool is_reply);
  void SessionsChanged();
  // One frame for the trace: the readable line, or with trace_raw the raw
  // one; the readable one is kept among the recent frames either way.
  void TraceFrame(const std::string& prefix, const std::string& readable, const std::string& raw);
  std::vector<std::string> RecentFrames() const;
  static constexpr size_t kRecentFrames = 40;
  // In strict mode: records and traces what a client's frame breaks.
  void ReportViolations(Port port, int connection, const std::string& user, uint32_t tr,
                        const std::vector<std::string>& what);

  int Push(const std::string& user, std::string_view record);
  // A report of the trading: only to the user's connections that
  // registered for reports.
  int PushReport(const std::string& user, std::string_view record);
  // Keeps each report for the user's report recall; the recall answers
  // with what the book did, whether or not its push went out yet.
  void LogReports(const std::vector<UserReport>& reports);
  // Pushes each report to its user (kept first when `log`).
  void PushReports(const std::vector<UserReport>& reports, bool log = true);
  void TraceMarket(const DeskOutcome& outcome);
  // The control of the market: a price now, a price path, a fill.
  void SetPrice(const std::string& product, int64_t price);
  void Walk(const std::string& product, int64_t from, int64_t to, int64_t step, uint32_t interval_ms);
  bool FillOrder(const std::string& order, std::optional<int> quantity, std::optional<int64_t> price,
                 std::string* error);
  int Drop(const std::string& user);
  void Refuse(uint32_t tr, uint32_t code);
  void SetReply(uint32_t tr, std::optional<std::string> body);
  std::vector<Session> Sessions() const;
  bool WaitForLogin(const std::string& user, int timeout_ms) const;
  void RequestQuit();
  bool WaitForQuit(int timeout_ms);

 private:
  struct Listener {
    Kind kind = Kind::kOrder;
    q6::platform::SocketHandle socket = q6::platform::kInvalidSocket;
    uint16_t port = 0;
    q6::platform::Thread thread;
  };
  struct Worker {
    Kind kind;
    std::shared_ptr<PeerSocket> connection;
    q6::platform::Thread thread;
    std::atomic<bool> done{false};
  };

  void AcceptLoop(Listener& listener);
  void ReapLocked();
  std::vector<std::shared_ptr<PeerSocket>> ConnectionsOf(const std::string& user) const;
  void PushTo(PeerSocket& connection, const std::string& user, std::string_view record);
  bool AnyLoggedInLocked(const std::string& user) const;

  const Config config_;
  q6::platform::Clock& clock_;
  Tracer tracer_;
  Recorder recorder_;
  FaultState faults_;
  OrderBook book_;
  Market market_;
  PriceWalks walks_;
  Server& owner_;
  Listener listeners_[3];

  mutable std::mutex mutex_;  // guards everything below
  mutable std::condition_variable changed_;  // sessions changed, or quit asked
  std::vector<std::unique_ptr<Worker>> workers_;
  std::deque<std::string> recent_frames_;  // stamped readable lines, newest last
  std::map<uint32_t, uint32_t> refusals_;
  std::map<uint32_t, std::string> replies_;
  int next_connection_ = 1;
  bool started_ = false;
  bool stopping_ = false;
  bool quit_ = false;
};

}  // namespace q6sim
