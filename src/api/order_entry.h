// What the order exports need, wired over the process's parts: the account
// table, the certificate cache's tokens, the session's channel, the log,
// the clock (the order-rate windows live with the account records). The process owns one; the order
// exports are the only code that uses it.
//
// Threading: any caller thread.
#pragma once

#include "cert/cert_cache.h"
#include "core/line_log.h"
#include "core/session_state.h"
#include "log/log.h"
#include "orders/order_ports.h"
#include "platform/clock.h"
#include "session/request_channel.h"

namespace q6::api {

class CacheTokenSource : public orders::TokenSource {
 public:
  explicit CacheTokenSource(cert::CertCache& cache) : cache_(cache) {}
  orders::TakenToken TakeSignToken(std::string_view branch, std::string_view account) override;

 private:
  cert::CertCache& cache_;
};

// The process's operation log, as the order and query flows write to it.
class ProcessLineLog : public LineLog {
 public:
  explicit ProcessLineLog(OperationLog& log) : log_(log) {}
  void Write(uint32_t level, const std::string& line) override { log_.Write(level, "%s", line.c_str()); }
  void WriteV(uint32_t level, const char* format, va_list args) override { log_.WriteV(level, format, args); }
  bool Enabled(uint32_t level) const override { return log_.Enabled(level); }

 private:
  OperationLog& log_;
};

class OrderEntry {
 public:
  OrderEntry(SessionState& session, session::RequestChannel& channel, cert::CertCache& certificates,
             OperationLog& log, platform::Clock& clock);

  // The session facts as they stand now, read once per call.
  orders::SessionFacts Facts() const;
  // The ports for one call.
  orders::OrderPorts Ports();

 private:
  SessionState& session_;
  platform::Clock& clock_;
  CacheTokenSource tokens_;
  session::RequestChannel& channel_;
  ProcessLineLog log_;
};

}  // namespace q6::api
