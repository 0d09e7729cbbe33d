// q6sim: a local paper-trading order server that speaks the component's wire
// protocol from the server's side, for tests and for customers' own
// programs. It listens on loopback only:
//   - the order port: version check, login, signed accounts, report
//     registration, log-out, keep-alive, certificate registration; every
//     other TR gets a canned or generic reply;
//   - the test port: certification-test submissions (TR 100134);
//   - the control port: one-line text commands (see RunControlCommand).
//
// In-process use (tests):
//   q6sim::Config config;                       // or LoadConfig(...)
//   config.order_port = config.test_port = config.control_port = 0;
//   q6sim::Server server(config);
//   server.Start();
//   uint16_t port = server.OrderPort();
//   ... connect, talk ...
//   server.WaitForFrames("DEMO000001", 3, 5000);
//   auto frames = server.Received("DEMO000001");   // raw bytes per frame
//   server.Stop();                              // also done by the destructor
//
// Conventions: user ids are compared after dropping padding blanks and
// zero bytes and upper-casing (NormalizeUserId). Bodies and pushed records
// are code-page-950 bytes, passed and returned unchanged. Every method is
// thread-safe. Waits take an upper bound in milliseconds and return as soon
// as their condition holds.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "sim/wire/compression.h"
#include "sim/settings/config.h"
#include "sim/market/order_book.h"
#include "sim/control/recorder.h"
#include "sim/handlers/session.h"
#include "sim/control/tracer.h"

namespace q6sim {

class ServerCore;

class Server {
 public:
  // clock: the time source of delays and trace stamps (null: the system
  // clock); tests pass a fake one so a delay costs no real time. trace:
  // where trace lines go (null: nowhere).
  explicit Server(Config config, q6::platform::Clock* clock = nullptr, TraceSink trace = nullptr);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Binds the three ports (0: any free port) and starts serving; runs the
  // configuration's fault commands. False (with error) when a port cannot
  // be bound.
  bool Start(std::string* error = nullptr);
  // Closes every socket and joins every thread. Idempotent.
  void Stop();

  uint16_t OrderPort() const;
  uint16_t TestPort() const;
  uint16_t ControlPort() const;

  // Pushes one frame (handle 0, error 0, TR = the record's two leading
  // digits, else 0) with exactly these bytes to every connection of user
  // that has not logged out or been refused at login (the client closes
  // those).
  // Returns the number of connections reached.
  int Push(const std::string& user, std::string_view record);
  // The same, and keeps the record for the user's report recall, as the
  // reports of the sandbox's own trading are kept.
  int PushReport(const std::string& user, std::string_view record);
  // Shuts the user's connections down now; returns how many.
  int Drop(const std::string& user);
  // The user's connection closes when the frames-th further frame from the
  // user arrives, before it is answered (0 cancels).
  void DropAfter(const std::string& user, int frames);
  // Every reply waits this long first (on the server's clock).
  void SetDelay(uint32_t ms);
  // While on, frames are read and recorded but not answered (pushes still go).
  void SetSilence(bool on);
  // One-shot damage to the next frame sent to user (reply or push), queued
  // in order: a handle the client's check rejects; a compressed body that
  // cannot be inflated; a header claiming a 1 GiB body, then the
  // connection is shut.
  void BreakNextHandle(const std::string& user);
  void CorruptNext(const std::string& user, Corruption kind = Corruption::kBadHeader);
  void OversizeNext(const std::string& user);
  // Replies to tr carry this header error code and no body (0 clears).
  void Refuse(uint32_t tr, uint32_t code);
  // A fixed reply body for tr, instead of its handler or the generic reply.
  void SetReply(uint32_t tr, std::string body);
  void ClearReply(uint32_t tr);

  // The market. Prices are in millionths. SetPrice moves a product's price
  // and fills the working orders it crosses (pushing their reports) before
  // it returns. Walk sets the price to from, then moves it by step towards
  // to every interval_ms on a thread of its own (0: every step now); a walk
  // of the same product replaces it. FillOrder fills a working order, named
  // by number or sequence, by quantity (none: all that works) at price
  // (none: its limit, or the market price); false with error if it cannot.
  void SetPrice(const std::string& product, int64_t price);
  void Walk(const std::string& product, int64_t from, int64_t to, int64_t step, uint32_t interval_ms);
  bool FillOrder(const std::string& order, std::optional<int> quantity = std::nullopt,
                 std::optional<int64_t> price = std::nullopt, std::string* error = nullptr);
  std::optional<int64_t> PriceOf(const std::string& product) const;
  std::map<std::string, int64_t> Prices() const;
  // Every fill of this run, oldest first.
  std::vector<FillRecord> Fills() const;
  // The last frames sent and received, one readable stamped line each,
  // oldest first.
  std::vector<std::string> RecentFrames() const;

  // user empty: all users.
  std::vector<ReceivedFrame> Received(const std::string& user = "") const;
  bool WaitForFrames(const std::string& user, size_t count, int timeout_ms) const;
  std::vector<ExamSubmission> Exams() const;
  bool WaitForExams(size_t count, int timeout_ms) const;
  void ClearReceived();
  // Strict mode: what clients sent that breaks the protocol, in arrival
  // order (always empty with strict mode off). ClearReceived forgets them.
  std::vector<Violation> Violations() const;
  // Every order accepted in this run, oldest first, as it now stands.
  std::vector<BookOrder> Orders() const;
  // Open order-port connections.
  std::vector<Session> Sessions() const;
  // Waits until a session of user has logged in (true) or the time is up.
  bool WaitForLogin(const std::string& user, int timeout_ms) const;

  // One control command, as typed on the control port; returns the answer
  // line (without line end).
  std::string Command(std::string_view line);
  // The "quit" command asks the owner to stop; the owner waits for it.
  void RequestQuit();
  bool WaitForQuit(int timeout_ms);

 private:
  std::unique_ptr<ServerCore> core_;
};

// A report record for Push: the text padded with blanks to 223 bytes (two
// reply-code digits, two record-type characters, the 219-byte body).
std::string PadReportRecord(std::string_view record);

// The control-port language over a server (used by Server::Command).
std::string RunControlCommand(Server& server, std::string_view line);

}  // namespace q6sim
