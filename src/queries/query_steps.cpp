/*
 * Implements the steps the query exports share: the entry line with the optional session checks,
 * the scan for "Error" that lands only on character starts, send-and-wait with a logged failure,
 * batched log lines, and logged refusals.
 */
#include "queries/query_steps.h"

#include "platform/cp950_text.h"
#include "q6/texts.h"

namespace q6::queries {

std::optional<std::string> BeginQuery(QueryPorts& ports, const QuerySession& session, const QueryExport& query,
                                      bool session_checks) {
  LogLine(ports.log, kLogTrace, text::kQueryLogText, __LINE__, query.name);
  // With the checks off, the export's name is only logged and the session is never looked at.
  if (!session_checks) return std::nullopt;
  if (!session.initialized) return LogRefusal(ports, text::kQueryNotLoggedIn);
  if (!session.cert_verified) return LogRefusal(ports, text::kQueryNotCertified);
  return std::nullopt;
}

int64_t FindError(std::string_view reply) {
  constexpr std::string_view kError = "Error";
  size_t boundary = 0;  // always the start of a character
  // `boundary` only moves forward across all matches, so each character is stepped over once.
  // Example: a lead byte at 3 and "Error" found at 4 leaves `boundary` at 5, so 4 is a trail byte
  // and the search goes on from 5.
  for (size_t at = reply.find(kError); at != std::string_view::npos; at = reply.find(kError, at + 1)) {
    while (boundary < at) boundary += platform::IsCp950LeadByte(static_cast<unsigned char>(reply[boundary])) ? 2 : 1;
    if (boundary == at) return static_cast<int64_t>(at);  // else `at` is a trail byte
  }
  return -1;
}

Exchange SendQuery(QueryPorts& ports, const QueryExport& query, std::string_view body) {
  SendOutcome outcome = ports.channel.Send(query.name, body, query.tr_code);
  Exchange exchange;
  if (!outcome.sent()) {
    LogLine(ports.log, kLogError, text::kQueryLogSendFailed, __LINE__, query.failure_name,
            outcome.error.c_str());
    exchange.text = std::move(outcome.error);
    return exchange;
  }
  exchange.sent = true;
  exchange.handle = outcome.handle;
  // The handle from Send ties the wait to this request.
  exchange.text = ports.channel.AwaitReply(query.name, outcome.handle);
  return exchange;
}

void LogBatch::Add(std::string_view text) {
  if (!enabled_) return;
  // A flush happens only when something is already pending, so one line longer than kQueryLogBatch
  // is still written whole, alone in its batch. The 2 counts the "\r\n".
  if (!lines_.empty() && lines_.size() + text.size() + 2 > kQueryLogBatch) Flush();
  lines_.append(text).append("\r\n");
}

void LogBatch::Flush() {
  if (lines_.empty()) return;
  log_.Write(level_, lines_);
  lines_.clear();
}

std::string LogRefusal(QueryPorts& ports, std::string_view message) {
  std::string line(message);
  LogLine(ports.log, kLogError, text::kQueryLogText, __LINE__, line.c_str());
  return line;
}

}  // namespace q6::queries
