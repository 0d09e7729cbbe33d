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

#include "core/account_table.h"
#include "core/line_log.h"
#include "log/log.h"
#include "session/request_channel.h"

namespace q6::platform {
class Clock;
}

namespace q6::queries {

class QueryRateLimits;
using session::SendOutcome;

// The operation log, as lines already formatted.
using QueryLog = LineLog;

// Several lines may go to the log in one write (one time stamp) as long as
// they stay under this many bytes; the log cuts longer texts.
inline constexpr size_t kQueryLogBatch = 8192;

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
  AccountLookup& accounts;
  session::RequestChannel& channel;
  QueryRateLimits& rate_limits;
  platform::Clock& clock;
  QueryLog& log;
};

}  // namespace q6::queries
