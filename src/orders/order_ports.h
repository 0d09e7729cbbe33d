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

#include "core/account_table.h"
#include "core/line_log.h"
#include "log/log.h"
#include "session/request_channel.h"

namespace q6::platform {
class Clock;
}

namespace q6::orders {

using session::SendOutcome;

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

// The operation log, as lines already formatted.
using OrderLog = LineLog;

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
  session::RequestChannel& channel;
  platform::Clock& clock;
  OrderLog& log;
};

}  // namespace q6::orders
