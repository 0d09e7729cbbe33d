// What the order exports need, wired over the process's parts: the account
// table, the certificate cache's tokens, the transport, the log, the clock
// and the order-rate windows. The process owns one; the order exports are
// the only code that uses it.
//
// Threading: any caller thread.
#pragma once

#include "api/table_bound.h"
#include "api/transport_order_channel.h"
#include "cert/cert_cache.h"
#include "core/session_state.h"
#include "log/log.h"
#include "net/transport.h"
#include "orders/order_ports.h"
#include "orders/rate_window.h"
#include "platform/clock.h"
#include "platform/sync.h"

namespace q6::api {

class TableAccountLookup : public orders::AccountLookup {
 public:
  explicit TableAccountLookup(const AccountTable& table) : table_(table) {}
  std::optional<orders::OrderAccount> FindAccount(std::string_view branch, std::string_view account) const override;

 private:
  const AccountTable& table_;
};

class CacheTokenSource : public orders::TokenSource {
 public:
  explicit CacheTokenSource(cert::CertCache& cache) : cache_(cache) {}
  orders::TakenToken TakeSignToken(std::string_view branch, std::string_view account) override;

 private:
  cert::CertCache& cache_;
};

class OperationOrderLog : public orders::OrderLog {
 public:
  explicit OperationOrderLog(OperationLog& log) : log_(log) {}
  void Write(uint32_t level, const std::string& line) override;
  bool Enabled(uint32_t level) const override { return log_.Enabled(level); }

 private:
  OperationLog& log_;
};

// The process's rate windows: a window lives as long as its account record.
using TableRateWindows = TableBound<orders::RateWindows>;

class OrderEntry {
 public:
  OrderEntry(SessionState& session, net::Transport& transport, cert::CertCache& certificates, OperationLog& log,
             platform::Clock& clock);

  // The session facts as they stand now, read once per call.
  orders::SessionFacts Facts() const;
  // The ports for one call.
  orders::OrderPorts Ports();

 private:
  SessionState& session_;
  platform::Clock& clock_;
  TableAccountLookup accounts_;
  CacheTokenSource tokens_;
  TransportOrderChannel channel_;
  OperationOrderLog log_;
  TableRateWindows rate_windows_;
};

}  // namespace q6::api
