#include "queries/query_steps.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "platform/cp950_text.h"
#include "q6/texts.h"

namespace q6::queries {

std::optional<std::string> BeginQuery(QueryPorts& ports, const QuerySession& session, const QueryExport& query,
                                      bool session_checks) {
  LogLine(ports.log, kQueryLogTrace, text::kQueryLogText, __LINE__, query.name);
  if (!session_checks) return std::nullopt;
  if (!session.initialized) return LogRefusal(ports, text::kQueryNotLoggedIn);
  if (!session.cert_verified) return LogRefusal(ports, text::kQueryNotCertified);
  return std::nullopt;
}

int64_t FindError(std::string_view reply) {
  constexpr std::string_view kError = "Error";
  for (size_t i = 0; i < reply.size(); i += platform::Cp950CharWidth(reply, i)) {
    if (reply.compare(i, kError.size(), kError) == 0) return static_cast<int64_t>(i);
  }
  return -1;
}

Exchange SendQuery(QueryPorts& ports, const QueryExport& query, std::string_view body) {
  SendOutcome outcome = ports.channel.Send(query.name, body, query.tr_code);
  Exchange exchange;
  if (!outcome.sent()) {
    LogLine(ports.log, kQueryLogError, text::kQueryLogSendFailed, __LINE__, query.failure_name,
            outcome.error.c_str());
    exchange.text = std::move(outcome.error);
    return exchange;
  }
  exchange.sent = true;
  exchange.handle = outcome.handle;
  exchange.text = ports.channel.AwaitReply(outcome.handle);
  return exchange;
}

std::string LogRefusal(QueryPorts& ports, std::string_view message) {
  std::string line(message);
  LogLine(ports.log, kQueryLogError, text::kQueryLogText, __LINE__, line.c_str());
  return line;
}

void LogLine(QueryLog& log, uint32_t level, const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string line;
  if (n > 0) {
    std::vector<char> buffer(static_cast<size_t>(n) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    line.assign(buffer.data(), static_cast<size_t>(n));
  }
  va_end(args);
  log.Write(level, line);
}

}  // namespace q6::queries
