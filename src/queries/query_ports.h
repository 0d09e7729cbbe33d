// What the query flows need from the rest of the component, as narrow
// interfaces, so that the flows are written and tested without a session
// or a connection. The exports implement them over the process-wide state;
// tests pass fakes.
//
// Threading: every flow runs on the caller's thread and may run on several
// threads at once; implementations must be safe for that.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/line_log.h"

namespace q6::platform {
class Clock;
}

namespace q6::queries {

class QueryRateLimits;

// The account record found for (branch, account).
struct QueryAccount {
  char market = ' ';  // 'S' stock, 'F' futures and options
  std::string branch;
  std::string account;
};

class QueryAccounts {
 public:
  virtual ~QueryAccounts() = default;
  // Find account over the account table (the rule the orders use too).
  virtual std::optional<QueryAccount> FindAccount(std::string_view branch, std::string_view account) const = 0;
};

// A request handle, or the transport's failure text (g_sSocketError).
struct SendOutcome {
  uint32_t handle = 0;
  std::string error;
  bool sent() const { return handle != 0; }
};

class QueryChannel {
 public:
  virtual ~QueryChannel() = default;
  // send_to_server_sock1: records `caller` (a text that lives for the whole
  // process) as g_szCallerName, reconnects first when needed, frames `body`
  // with `tr_code` and a fresh handle and writes it.
  virtual SendOutcome Send(const char* caller, std::string_view body, uint32_t tr_code) = 0;
  // GetSock1Out: the reply text for the handle (for a binary reply, its
  // body up to the first zero byte), or the time-out text after 30 s.
  virtual std::string AwaitReply(uint32_t handle) = 0;
  // The whole body of a binary reply to the handle, taken out of the
  // transport (a second call finds nothing); nothing for a text reply, an
  // error text or a time-out.
  virtual std::optional<std::vector<uint8_t>> TakeRawReply(uint32_t handle) = 0;
};

// The operation log, as lines already formatted.
using QueryLog = LineLog;

// Several lines may go to the log in one write (one time stamp) as long as
// they stay under this many bytes; the log cuts longer texts.
inline constexpr size_t kQueryLogBatch = 8192;

inline constexpr uint32_t kQueryLogCalls = 0x004;   // parameter and sending lines
inline constexpr uint32_t kQueryLogRecall = 0x008;  // report recall entry
inline constexpr uint32_t kQueryLogRaw = 0x020;     // reply texts
inline constexpr uint32_t kQueryLogTrace = 0x040;   // entry and reply lines
inline constexpr uint32_t kQueryLogError = 0x7FF;   // taken whatever the mask

// The session facts a query reads, passed in by value at the call.
struct QuerySession {
  bool initialized = false;
  bool cert_verified = false;
  std::string user_id;  // blank-padded to at least 10, upper-cased
};

// Everything a flow talks to. The references must outlive the call. The
// clock gives the query rate limit its ticks and the history query today's
// date.
struct QueryPorts {
  QueryAccounts& accounts;
  QueryChannel& channel;
  QueryRateLimits& rate_limits;
  platform::Clock& clock;
  QueryLog& log;
};

}  // namespace q6::queries
