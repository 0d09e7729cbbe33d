// The steps every query export shares: the entry line, the session checks,
// the send with its failure line, the wait, and the test for a reply that
// carries an error ("Error" anywhere in it).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "net/tr_codes.h"
#include "queries/query_ports.h"

namespace q6::queries {

// One query export: its name (also g_szCallerName), its request code and
// the name its send failures are logged under.
struct QueryExport {
  const char* name;
  uint32_t tr_code;
  const char* failure_name;
};

// Logs the export's name; then, unless `session_checks` is false, refuses
// (logged) a session that is not initialised or not certified.
std::optional<std::string> BeginQuery(QueryPorts& ports, const QuerySession& session, const QueryExport& query,
                                      bool session_checks = true);

// The byte position where "Error" starts in the reply, stepping over
// double-byte characters (whose trail bytes may be Latin letters); -1 when
// it is not there. Whether it is there at all: IsErrorReply (core/reply_text.h).
int64_t FindError(std::string_view reply);

// A sent request and what came back.
struct Exchange {
  bool sent = false;
  uint32_t handle = 0;
  std::string text;  // the reply, or the failure text when not sent
};

// Sends the body under the export's name and code and waits for the reply.
// A failed send is logged and its text returned in `text`.
Exchange SendQuery(QueryPorts& ports, const QueryExport& query, std::string_view body);

// Lines written in batches of at most kQueryLogBatch bytes, each line
// `text` followed by "\r\n", without formatting them: long listings cost
// one log write per batch instead of one per line.
class LogBatch {
 public:
  LogBatch(QueryLog& log, uint32_t level) : log_(log), level_(level), enabled_(log.Enabled(level)) {}
  ~LogBatch() { Flush(); }
  void Add(std::string_view text);
  void Flush();

 private:
  QueryLog& log_;
  uint32_t level_;
  bool enabled_;
  std::string lines_;
};

// A refusal is logged at the error level and returned.
std::string LogRefusal(QueryPorts& ports, std::string_view message);

}  // namespace q6::queries
