// What the order flows need from the rest of the component, as narrow
// interfaces, so that the flows are written and tested without a session,
// a certificate cache or a connection. The exports implement them over the
// process-wide state; tests pass fakes.
//
// Threading: every flow runs on the caller's thread and may run on several
// threads at once; implementations must be safe for that.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/line_log.h"

namespace q6::platform {
class Clock;
}

namespace q6::orders {

class RateWindows;

// The parts of an account record the orders read.
struct OrderAccount {
  std::string holder_id;  // key of the certificate cache
  char market = ' ';      // 'S' stock, 'F' futures and options
  std::string branch;
  std::string account;
};

class AccountLookup {
 public:
  virtual ~AccountLookup() = default;
  // Find account: the first record that matches. Stock records match the
  // exact account number and a branch (after one leading 'S' is dropped) of
  // at least 4 characters that occurs inside the record's branch; futures
  // records match branch and account exactly.
  virtual std::optional<OrderAccount> FindAccount(std::string_view branch, std::string_view account) const = 0;
};

// One pre-signed certificate token, or the reason there is none.
struct TakenToken {
  bool ok = false;
  std::string token;  // may be empty when ok (the entry went away meanwhile)
  std::string error;  // "Error: CA" when not ok
};

class TokenSource {
 public:
  virtual ~TokenSource() = default;
  // TakeSignToken by account: removes the oldest ready token of the
  // account's user, so a token goes to exactly one caller. Bounded wait.
  virtual TakenToken TakeSignToken(std::string_view branch, std::string_view account) = 0;
};

// A request handle, or the transport's failure text (g_sSocketError).
struct SendOutcome {
  uint32_t handle = 0;
  std::string error;
  bool sent() const { return handle != 0; }
};

class OrderChannel {
 public:
  virtual ~OrderChannel() = default;
  // send_to_server_sock1: records `caller` as the operation talking to the
  // server, reconnects first when needed, frames `body` with `tr_code` and a
  // fresh handle and writes it. The body is sent as its bytes followed by
  // the terminating NUL the transport adds to every text body.
  virtual SendOutcome Send(std::string_view caller, std::string_view body, uint16_t tr_code) = 0;
  // GetSock1Out: the reply text for the handle, or the transport's time-out
  // text once its limit (30 s) has passed.
  virtual std::string AwaitReply(uint32_t handle) = 0;
  // The price-change path: takes a new handle, fills a frame header itself
  // (user id, client address, tr_code, handle; body length = body.size(),
  // that is token length plus 204), resets the reply event and writes header
  // and body with one direct send on the connection. No reconnection, no
  // send log line, no keep-alive bookkeeping. A failed write gives handle 0.
  virtual SendOutcome SendDirect(std::string_view caller, std::string_view body, uint16_t tr_code) = 0;
};

// The operation log, as lines already formatted.
using OrderLog = LineLog;

inline constexpr uint32_t kOrderLogCalls = 0x004;  // entry lines and arguments
inline constexpr uint32_t kOrderLogTrace = 0x040;
inline constexpr uint32_t kOrderLogError = 0x7FF;  // taken whatever the mask

// The session facts an order reads, passed in by value at the call.
struct SessionFacts {
  bool initialized = false;
  bool cert_verified = false;
  int echo_mode = 1;  // 1 waits for the echo; other values do not
  std::string user_id;     // blank-padded to at least 10, upper-cased
  std::string login_flag;  // "1" or other
};

// Everything a flow talks to. The references must outlive the call.
struct OrderPorts {
  AccountLookup& accounts;
  TokenSource& tokens;
  OrderChannel& channel;
  RateWindows& rate_windows;
  platform::Clock& clock;
  OrderLog& log;
};

}  // namespace q6::orders
