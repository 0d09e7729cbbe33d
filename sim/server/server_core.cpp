/*
 * Runs three loopback listeners, each with an accept thread that starts a worker thread per
 * connection. Each worker runs that port's serve function, then marks the connection closed. It
 * holds the shared state the workers use: config, book, market, faults, refusals, canned replies,
 * recent frame lines and the list of workers, with mutex_ guarding the changing parts. Replies and
 * pushes go out through SendFrame, which applies delay, frame faults and compression. Pushes find
 * a user's order connections through the workers list. changed_ wakes threads that wait for a
 * login or for quit. Start must come first; Stop wakes and joins every thread.
 */
#include "sim/server/server_core.h"

#include <chrono>

#include "sim/wire/compression.h"
#include "sim/wire/handle_check.h"
#include "sim/sim_server.h"
#include "sim/control/frame_text.h"
#include "sim/control/trace_format.h"

namespace q6sim {

namespace platform = q6::platform;

namespace {

// The body length the oversize fault claims in its header.
constexpr uint32_t kOversizeLength = 1u << 30;

const char* KindName(ServerCore::Kind kind) {
  switch (kind) {
    case ServerCore::Kind::kOrder: return "order";
    case ServerCore::Kind::kTest: return "test";
    case ServerCore::Kind::kControl: return "control";
  }
  return "?";
}

}  // namespace

// tracer_ and market_ are built from clock_, config_ and book_, so those members must be declared
// before them in the class. walks_ calls SetPrice at each step.
ServerCore::ServerCore(Config config, platform::Clock* clock, TraceSink trace, Server& owner)
    : config_(std::move(config)),
      clock_(clock ? *clock : platform::SystemClock()),
      tracer_(clock_, std::move(trace)),
      market_(config_, book_),
      walks_(clock_, [this](const std::string& product, int64_t price) { SetPrice(product, price); }),
      owner_(owner),
      refusals_(config_.refusals),
      replies_(config_.replies) {
  // listeners_[0] keeps the default kind; PortOf indexes by the Kind's value, so each index must
  // match its Kind.
  listeners_[1].kind = Kind::kTest;
  listeners_[2].kind = Kind::kControl;
}

ServerCore::~ServerCore() { Stop(); }

bool ServerCore::Start(std::string* error) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // A second Start returns true without listening again.
    if (started_) return true;
    started_ = true;
  }
  const uint16_t wanted[3] = {config_.order_port, config_.test_port, config_.control_port};
  for (int i = 0; i < 3; ++i) {
    Listener& l = listeners_[i];
    // The port actually bound is written to l.port, so a wanted 0 ends up as a real port.
    l.socket = platform::ListenLoopback(wanted[i], &l.port);
    if (l.socket == platform::kInvalidSocket) {
      if (error) *error = std::string("cannot listen on the ") + KindName(l.kind) + " port " + std::to_string(wanted[i]);
      // started_ is already true, so Stop closes any listeners opened so far.
      Stop();
      return false;
    }
  }
  // No accept thread starts until all three ports listen. l refers into the member array, so the
  // lambda's reference stays valid.
  for (Listener& l : listeners_) l.thread = platform::Thread([this, &l] { AcceptLoop(l); });
  tracer_.Line("listening on 127.0.0.1: order port " + std::to_string(listeners_[0].port) + ", test port " +
               std::to_string(listeners_[1].port) + ", control port " + std::to_string(listeners_[2].port));
  // Start commands go through the owner's Command, the same path control lines take.
  for (const std::string& command : config_.start_commands)
    tracer_.Line("config fault: " + command + " -> " + owner_.Command(command));
  return true;
}

void ServerCore::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // A Stop before Start or a repeated Stop, such as the destructor's, only marks stopping.
    if (stopping_ || !started_) {
      stopping_ = true;
      return;
    }
    stopping_ = true;
  }
  walks_.Stop();
  // Shutdown first wakes each blocked Accept; a socket is closed only after its thread is joined,
  // so the handle cannot be reused under that thread.
  for (Listener& l : listeners_) platform::ShutdownSocket(l.socket);
  for (Listener& l : listeners_) {
    l.thread.Join();
    platform::ShutdownAndClose(l.socket);
    l.socket = platform::kInvalidSocket;
  }
  std::vector<std::unique_ptr<Worker>> workers;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Taken out under the lock and joined without it, because worker threads take mutex_ on their
    // way out. The accept threads are already joined, so no worker can be added now.
    workers.swap(workers_);
  }
  // All sockets are shut before any join, so the workers wind down together.
  for (auto& w : workers) w->connection->Shutdown();
  for (auto& w : workers) w->thread.Join();
  tracer_.Line("stopped");
}

uint16_t ServerCore::PortOf(Kind kind) const { return listeners_[static_cast<int>(kind)].port; }

void ServerCore::AcceptLoop(Listener& listener) {
  for (;;) {
    platform::SocketHandle s = platform::Accept(listener.socket);
    // A failed Accept while stopping ends the loop; otherwise it is retried after 10 ms.
    if (s == platform::kInvalidSocket) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_) return;
      }
      // Out of descriptors or the like: do not spin while it lasts.
      platform::SystemClock().SleepMs(10);
      continue;
    }
    // Held until the worker is in workers_, so Stop's swap either sees it or this loop sees
    // stopping_.
    std::lock_guard<std::mutex> lock(mutex_);
    // A connection accepted while Stop runs is closed at once.
    if (stopping_) {
      platform::ShutdownAndClose(s);
      return;
    }
    ReapLocked();
    auto worker = std::make_unique<Worker>();
    worker->kind = listener.kind;
    // Listening is on loopback only, so the peer is always written as 127.0.0.1. Ids count up from
    // next_connection_.
    worker->connection = std::make_shared<PeerSocket>(next_connection_++, s, "127.0.0.1");
    // The raw pointer stays valid because workers_ owns the worker until the thread is joined, by
    // ReapLocked or by Stop.
    Worker* w = worker.get();
    w->thread = platform::Thread([this, w] {
      tracer_.Line("#" + std::to_string(w->connection->id()) + " connected to the " + KindName(w->kind) + " port");
      switch (w->kind) {
        case Kind::kOrder: ServeOrderConnection(*this, *w->connection); break;
        case Kind::kTest: ServeExamConnection(*this, *w->connection); break;
        case Kind::kControl: ServeControlConnection(*this, *w->connection); break;
      }
      // After the serve function returns, the socket is closed, and logged_in is cleared in the
      // published session so Sessions and WaitForLogin see the logout.
      w->connection->Close();
      Session ended = w->connection->Snapshot();
      ended.logged_in = false;
      w->connection->Publish(ended);
      tracer_.Line("#" + std::to_string(w->connection->id()) + " closed");
      SessionsChanged();
      // Last: the reaper joins this thread once it sees done, holding mutex_.
      w->done = true;
    });
    workers_.push_back(std::move(worker));
  }
}

// Joins connections that have ended, so a long run does not pile them up.
void ServerCore::ReapLocked() {
  // Called with mutex_ held. done is set as the thread's last step, so joining a done thread
  // returns at once.
  for (auto it = workers_.begin(); it != workers_.end();) {
    if ((*it)->done) {
      (*it)->thread.Join();
      it = workers_.erase(it);
    } else {
      ++it;
    }
  }
}

// Order of precedence: a nonzero refusal, then a canned reply, then the TR's handler, then the
// generic reply. A refusal answers with the error code and an empty body; a zero refusal code is
// passed over.
std::optional<Reply> ServerCore::Dispatch(HandlerContext& context, const Request& request) {
  const uint32_t tr = request.header.tr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto refusal = refusals_.find(tr);
    if (refusal != refusals_.end() && refusal->second != 0) {
      context.note = "refused with error code " + std::to_string(refusal->second);
      Reply reply;
      reply.error_code = refusal->second;
      return reply;
    }
    auto canned = replies_.find(tr);
    if (canned != replies_.end()) {
      context.note = "canned reply";
      return Reply{canned->second};
    }
  }
  // Handlers run without mutex_ held.
  if (TrHandler handler = FindHandler(tr)) return handler(context, request);
  context.note = "generic reply";
  return Reply{config_.generic_reply};
}

void ServerCore::SendFrame(PeerSocket& connection, FrameHeader header, std::string body, bool never_compress,
                           bool is_reply) {
  if (is_reply) {
    // Only replies are delayed, never pushes; the sleep blocks the calling thread before anything
    // is sent.
    if (uint32_t delay = faults_.Delay()) clock_.SleepMs(delay);
  }
  const std::string id = "#" + std::to_string(connection.id());
  // The uncompressed body, kept for the trace text.
  const std::string plain = body;
  std::string what;
  header.compressed = 0;
  header.marker = kProtocolMarker;
  // A fault for this connection's user, if any, decides what follows.
  const FrameFault fault = faults_.TakeFrameFault(connection.User());
  // Only a header goes out, claiming 1 GiB, and then the socket is shut, so the client sees a body
  // that never comes.
  if (fault == FrameFault::kOversize) {
    header.body_length = kOversizeLength;
    tracer_.Line(id + " -> TR " + std::to_string(header.tr) + " header claiming 1 GiB, then shut [fault: oversize]");
    connection.SendAll(EncodeHeader(header));
    connection.Shutdown();
    return;
  }
  if (fault == FrameFault::kBadHandle) {
    header.handle = BreakHandle(header.handle);
    what = " [fault: broken handle]";
  }
  // A corrupted body is marked compressed even when never_compress is set.
  if (fault == FrameFault::kCorruptHeader || fault == FrameFault::kCorruptTruncated) {
    body = CorruptBody(body, fault == FrameFault::kCorruptHeader ? Corruption::kBadHeader : Corruption::kTruncated);
    header.compressed = 1;
    what = " [fault: corrupt compressed body]";
  } else if (!never_compress && config_.compress_above && body.size() > *config_.compress_above) {
    body = CompressBody(body);
    header.compressed = 1;
  }
  // Set after any compression, so it counts the bytes actually sent.
  header.body_length = static_cast<uint32_t>(body.size());
  std::string raw = "TR " + std::to_string(header.tr) + " handle " + DescribeHandle(header.handle);
  if (header.error_code) raw += " error " + std::to_string(header.error_code);
  if (header.compressed) raw += " zlib " + std::to_string(plain.size()) + "->" + std::to_string(body.size());
  raw += " len " + std::to_string(plain.size()) + ": " + DescribeReplyBody(header.tr, plain) + what;
  std::string readable = ReadableReply(header, plain) + what;
  if (header.compressed && what.empty())
    readable += " (zlib " + std::to_string(plain.size()) + " -> " + std::to_string(body.size()) + " bytes)";
  TraceFrame(id + " -> ", readable, raw);
  // Header and body go out in one SendAll, so frames pushed from other threads cannot interleave.
  if (!connection.SendAll(EncodeHeader(header) + body)) tracer_.Line(id + " send failed");
}

void ServerCore::TraceFrame(const std::string& prefix, const std::string& readable, const std::string& raw) {
  const std::string line = prefix + readable;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    recent_frames_.push_back(tracer_.Stamp() + line);
    // Keeps the last kRecentFrames stamped lines and drops the oldest.
    if (recent_frames_.size() > kRecentFrames) recent_frames_.pop_front();
  }
  // trace_raw picks the raw text for the trace; recent_frames_ always keeps the readable one.
  tracer_.Line(config_.trace_raw ? prefix + raw : line);
}

std::vector<std::string> ServerCore::RecentFrames() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return {recent_frames_.begin(), recent_frames_.end()};
}

void ServerCore::ReportViolations(Port port, int connection, const std::string& user, uint32_t tr,
                                  const std::vector<std::string>& what) {
  // Without strict mode nothing is traced or recorded.
  if (!config_.strict) return;
  for (const std::string& w : what) {
    tracer_.Line("#" + std::to_string(connection) + " PROTOCOL VIOLATION in TR " + std::to_string(tr) + ": " + w);
    recorder_.AddViolation({port, connection, user, tr, w});
  }
}

void ServerCore::SessionsChanged() {
  { std::lock_guard<std::mutex> lock(mutex_); }
  changed_.notify_all();
}

std::vector<std::shared_ptr<PeerSocket>> ServerCore::ConnectionsOf(const std::string& user) const {
  std::vector<std::shared_ptr<PeerSocket>> out;
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& w : workers_)
    if (w->kind == Kind::kOrder && !w->done && w->connection->User() == user) out.push_back(w->connection);
  return out;
}

void ServerCore::PushTo(PeerSocket& connection, const std::string& user, std::string_view record) {
  FrameHeader header;
  // The TR is taken from two leading digits: a record starting "23" goes out under TR 23, and
  // anything else under TR 0.
  bool digits = record.size() >= 2 && record[0] >= '0' && record[0] <= '9' && record[1] >= '0' && record[1] <= '9';
  header.tr = digits ? static_cast<uint32_t>((record[0] - '0') * 10 + (record[1] - '0')) : 0;
  header.user_field = user;
  // Padded with blanks or cut to 12 bytes.
  header.user_field.resize(12, ' ');
  header.handle = 0;  // matches no request, so the client dispatches it as a push
  SendFrame(connection, header, std::string(record), false, false);
}

int ServerCore::Push(const std::string& user, std::string_view record) {
  int sent = 0;
  for (const auto& connection : ConnectionsOf(user)) {
    // A connection that logged out or was refused at login is closing.
    if (connection->Snapshot().closing) continue;
    PushTo(*connection, user, record);
    ++sent;
  }
  return sent;
}

int ServerCore::PushReport(const std::string& user, std::string_view record) {
  int sent = 0;
  for (const auto& connection : ConnectionsOf(user)) {
    Session s = connection->Snapshot();
    // Reports go only to connections registered for them by id or by account.
    if (s.closing || (!s.reports_by_id && !s.reports_by_account)) continue;
    PushTo(*connection, user, record);
    ++sent;
  }
  if (sent == 0) tracer_.Line("report for " + user + " not pushed: no connection registered for reports");
  return sent;
}

// Logged in the book for the recall, separately from pushing.
void ServerCore::LogReports(const std::vector<UserReport>& reports) {
  for (const UserReport& report : reports) book_.LogReport(report.user, report.record);
}

// The order port logs before replying and calls this with log false after the reply is sent, so a
// push always follows its reply.
void ServerCore::PushReports(const std::vector<UserReport>& reports, bool log) {
  if (log) LogReports(reports);
  for (const UserReport& report : reports) PushReport(report.user, report.record);
}

void ServerCore::TraceMarket(const DeskOutcome& outcome) {
  tracer_.Line("market: " + outcome.description);
  PushReports(outcome.reports);
}

// Called from walks_ on its own thread as well as by commands.
void ServerCore::SetPrice(const std::string& product, int64_t price) {
  TraceMarket(market_.SetPrice(product, price, clock_.Now()));
}

void ServerCore::Walk(const std::string& product, int64_t from, int64_t to, int64_t step, uint32_t interval_ms) {
  walks_.Start(product, from, to, step, interval_ms);
}

bool ServerCore::FillOrder(const std::string& order, std::optional<int> quantity, std::optional<int64_t> price,
                           std::string* error) {
  auto outcome = market_.Fill(order, quantity, price, clock_.Now(), error);
  if (!outcome) return false;
  TraceMarket(*outcome);
  return true;
}

// Shutdown wakes each owner's receive, and the owner closes the socket. Closing connections are
// counted too.
int ServerCore::Drop(const std::string& user) {
  auto connections = ConnectionsOf(user);
  for (const auto& connection : connections) {
    tracer_.Line("#" + std::to_string(connection->id()) + " dropped on command");
    connection->Shutdown();
  }
  return static_cast<int>(connections.size());
}

void ServerCore::Refuse(uint32_t tr, uint32_t code) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Code 0 removes the refusal.
  if (code == 0) refusals_.erase(tr);
  else refusals_[tr] = code;
}

void ServerCore::SetReply(uint32_t tr, std::optional<std::string> body) {
  std::lock_guard<std::mutex> lock(mutex_);
  // nullopt removes the canned reply.
  if (body) replies_[tr] = std::move(*body);
  else replies_.erase(tr);
}

std::vector<Session> ServerCore::Sessions() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<Session> out;
  for (const auto& w : workers_)
    if (w->kind == Kind::kOrder && !w->done) out.push_back(w->connection->Snapshot());
  return out;
}

// Runs with mutex_ held and takes each connection's own lock inside it: ServerCore's lock comes
// first, then PeerSocket's.
bool ServerCore::AnyLoggedInLocked(const std::string& user) const {
  for (const auto& w : workers_) {
    if (w->kind != Kind::kOrder || w->done) continue;
    Session s = w->connection->Snapshot();
    if (s.logged_in && s.login_user == user) return true;
  }
  return false;
}

bool ServerCore::WaitForLogin(const std::string& user, int timeout_ms) const {
  std::unique_lock<std::mutex> lock(mutex_);
  // True as soon as a login is seen, false on timeout; SessionsChanged wakes it to check again.
  return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return AnyLoggedInLocked(user); });
}

void ServerCore::RequestQuit() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  changed_.notify_all();
}

bool ServerCore::WaitForQuit(int timeout_ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  // True once RequestQuit has run, false when the timeout passes first.
  return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return quit_; });
}

}  // namespace q6sim
