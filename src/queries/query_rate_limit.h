// The query rate limit of fo_unsettled_qry: at most two queries of one
// account are admitted in any kQuerySpanMs milliseconds of the monotonic
// 64-bit tick count. Separate from the orders' rate window.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/sync.h"
#include "queries/query_ports.h"

namespace q6::queries {

inline constexpr uint64_t kQuerySpanMs = 1000;

// The older and the newer admitted query time of every account, keyed by
// the account record found. One mutex makes each check-and-update one step,
// so two callers never both pass on the same older time. The exports clear
// it whenever the account table is emptied.
class QueryRateLimits {
 public:
  // Admits and records `now_ms` unless the older admitted time lies within
  // the last kQuerySpanMs (signed difference, so a clock that stepped back
  // refuses). A refused query changes nothing.
  bool Admit(const AccountRecord& account, uint64_t now_ms);
  void Clear();

 private:
  struct Times {
    uint64_t older = 0;
    uint64_t newer = 0;
  };
  platform::Mutex mutex_;
  std::map<std::string, Times> times_;  // guarded by mutex_
};

}  // namespace q6::queries
