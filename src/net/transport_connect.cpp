// init_socket: the direct connection and the proxy tunnel. A socket being
// connected is registered as pending, so that Disconnect (log_out) can end
// a connection that is still being made instead of waiting for it.
#include <utility>

#include "net/connect_within.h"
#include "net/proxy_tunnel.h"
#include "net/transport.h"
#include "q6/texts.h"

namespace q6::net {

int Transport::Connect() {
  log_.Write(kLogTrace, "q6(%d): %s\r\n", __LINE__, "init_socket");
  uint64_t ticket;
  {
    platform::MutexLock lock(connection_mutex_);
    ticket = disconnects_;
  }
  const ServerSettings& server = context_.server;
  const int result = !server.proxy_address.empty() && server.proxy_port != 0
                         ? ConnectThroughProxy(ticket)
                         : ConnectDirect(ticket);
  // The text reports the last failure; a new connection starts without one.
  if (result == 0) context_.socket_error.Set("");
  return result;
}

std::shared_ptr<SharedSocket> Transport::OpenPending(uint64_t ticket, uint32_t address,
                                                     uint16_t port, ConnectOutcome* outcome,
                                                     int* error) {
  *error = 0;
  *outcome = ConnectOutcome::kFailed;
  const platform::SocketHandle s = platform::OpenTcpSocket();
  if (s == platform::kInvalidSocket) {
    *error = platform::LastSocketError();
    return nullptr;
  }
  auto fresh = std::make_shared<SharedSocket>(s, ++connection_ids_);
  // Asked between the wait steps: where shutting the pending socket does not
  // wake the wait (Windows), log_out ends the connect within one step.
  const auto ended = [this, ticket] { return DisconnectedSince(ticket); };
  {
    platform::MutexLock lock(connection_mutex_);
    if (disconnects_ != ticket) {  // ended before it began
      *outcome = ConnectOutcome::kEnded;
      return nullptr;
    }
    pending_ = fresh;
  }
  // The same limit as a reply: a server that drops connection requests
  // holds init_q6 (or the timer thread's reconnection) no longer than one
  // that does not answer.
  const ConnectLimits limits{timings_.reply_limit_ms, timings_.wait_step_ms};
  *outcome = ConnectWithin(s, address, port, clock_, limits, ended, error);
  if (*outcome == ConnectOutcome::kConnected) return fresh;
  // Disconnect shuts a pending socket, which makes its connect fail: that is
  // log_out ending it, not the server refusing.
  if (*outcome == ConnectOutcome::kFailed && ended()) *outcome = ConnectOutcome::kEnded;
  Abandon(fresh);
  return nullptr;
}

bool Transport::DisconnectedSince(uint64_t ticket) const {
  platform::MutexLock lock(connection_mutex_);
  return disconnects_ != ticket;
}

void Transport::Abandon(const std::shared_ptr<SharedSocket>& fresh) {
  {
    platform::MutexLock lock(connection_mutex_);
    if (pending_ == fresh) pending_.reset();
  }
  fresh->Shutdown();
}

bool Transport::Install(const std::shared_ptr<SharedSocket>& fresh, uint64_t ticket) {
  std::shared_ptr<SharedSocket> old;
  {
    platform::MutexLock lock(connection_mutex_);
    if (pending_ == fresh) pending_.reset();
    if (disconnects_ != ticket) {
      fresh->Shutdown();
      return false;
    }
    old = std::exchange(connection_, fresh);
  }
  if (old) Ended(*old, LostText());
  return true;
}

int Transport::ConnectDirect(uint64_t ticket) {
  const ServerSettings& server = context_.server;
  uint32_t address = 0;
  if (!platform::ResolveIPv4(server.address.c_str(), &address)) {
    const int error = platform::LastSocketError();
    report_.Fail(text::kNetGetHostError, error);
    log_.Write(kLogError, "q6(%d): socket gethost failed with %d\r\n", __LINE__, error);
    return -1;
  }
  ConnectOutcome outcome;
  int error = 0;
  std::shared_ptr<SharedSocket> fresh =
      OpenPending(ticket, address, static_cast<uint16_t>(server.port), &outcome, &error);
  if (!fresh && outcome == ConnectOutcome::kFailed) {
    report_.Fail(text::kNetConnectError, error);
    log_.Write(kLogError, "q6(%d): socket connect failed with %d\r\n", __LINE__, error);
    Disconnect();
    return -1;
  }
  if (!fresh && outcome == ConnectOutcome::kTimedOut) {
    report_.Fail(text::kNetConnectTimeout, static_cast<int>(timings_.reply_limit_ms));
    log_.Write(kLogError, "q6(%d): socket connect timed out after %d ms\r\n", __LINE__,
               static_cast<int>(timings_.reply_limit_ms));
    Disconnect();
    return -1;
  }
  if (!fresh || !Install(fresh, ticket)) {
    report_.Fail(text::kNetConnectCancelled);
    return -1;
  }
  return 0;
}

void Transport::ReportProxyUnreached(ConnectOutcome outcome, int error) {
  const ServerSettings& server = context_.server;
  log_.Write(kLogConnection, "q6(%d): proxy_socket(%s:%d) failed with err=%d\r\n", __LINE__,
             server.proxy_address.c_str(), server.proxy_port, error);
  switch (outcome) {
    case ConnectOutcome::kTimedOut:
      report_.Fail(text::kNetProxyConnectTimeout, server.proxy_address.c_str(), server.proxy_port,
                   static_cast<int>(timings_.reply_limit_ms));
      break;
    case ConnectOutcome::kEnded:
      report_.Fail(text::kNetConnectCancelled);
      break;
    default:
      // Left unset, the caller would report an empty or stale reason.
      report_.Fail(text::kNetProxyUnreachable, server.proxy_address.c_str(), server.proxy_port,
                   error);
  }
}

int Transport::ConnectThroughProxy(uint64_t ticket) {
  const ServerSettings& server = context_.server;
  const uint16_t proxy_port = static_cast<uint16_t>(server.proxy_port);
  ConnectOutcome outcome = ConnectOutcome::kFailed;
  int error = 0;
  uint32_t proxy_address = 0;
  std::shared_ptr<SharedSocket> fresh;
  if (platform::ResolveIPv4(server.proxy_address.c_str(), &proxy_address)) {
    fresh = OpenPending(ticket, proxy_address, proxy_port, &outcome, &error);
  } else {
    error = platform::LastSocketError();
  }
  if (!fresh) {
    ReportProxyUnreached(outcome, error);
    return -1;
  }
  const ProxyLimits limits{static_cast<int64_t>(timings_.reply_limit_ms), timings_.proxy_quiet_ms,
                           timings_.wait_step_ms};
  // As for the connect: log_out ends the exchange within one wait step,
  // also where shutting the socket does not wake the wait (Windows).
  const auto ended = [this, ticket] { return DisconnectedSince(ticket); };
  int result = ConnectHttpProxy(fresh->Socket(), server.address, server.port, "", log_, clock_,
                                limits, ended, &error);
  log_.Write(kLogConnection, "q6(%d): connect_http_proxy(%s,%d) return %d\r\n", __LINE__,
             server.address.c_str(), server.port, result);
  if (result == 407) {
    log_.Write(kLogConnection,
               "q6(%d): connect failed due to Proxy Authenticate required, result = 407\r\n",
               __LINE__);
    Abandon(fresh);
    fresh = OpenPending(ticket, proxy_address, proxy_port, &outcome, &error);
    if (!fresh && outcome != ConnectOutcome::kFailed) {
      ReportProxyUnreached(outcome, error);
      return -1;
    }
    result = fresh ? ConnectHttpProxy(fresh->Socket(), server.address, server.port,
                                      server.proxy_auth, log_, clock_, limits, ended, &error)
                   : -1;
  }
  if (result >= 200 && result <= 299 && Install(fresh, ticket)) {
    log_.Write(kLogConnection, "q6(%d): connect http proxy successfully, result = %d\r\n",
               __LINE__, result);
    return 0;
  }
  log_.Write(kLogConnection, "q6(%d): proxy connect failed due to result = %d, err = %d\r\n",
             __LINE__, result, error);
  report_.Fail(text::kNetProxyFailed, result, error);
  if (fresh) Abandon(fresh);
  return -1;
}

}  // namespace q6::net
