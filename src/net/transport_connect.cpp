// init_socket: the direct connection and the proxy tunnel.
#include "net/proxy_tunnel.h"
#include "net/transport.h"
#include "q6/texts.h"

namespace q6::net {

int Transport::Connect() {
  log_.Write(kLogTrace, "q6(%d): %s\r\n", __LINE__, "init_socket");
  session_.caller_name = "init_socket";
  const ServerSettings& server = session_.server;
  const int result = !server.proxy_address.empty() && server.proxy_port != 0 ? ConnectThroughProxy()
                                                                             : ConnectDirect();
  // The text reports the last failure; a new connection starts without one.
  if (result == 0) session_.socket_error.Set("");
  return result;
}

int Transport::ConnectDirect() {
  const ServerSettings& server = session_.server;
  uint32_t address = 0;
  if (!platform::ResolveIPv4(server.address.c_str(), &address)) {
    const int error = platform::LastSocketError();
    report_.Fail(text::kNetGetHostError, error);
    log_.Write(kLogError, "q6(%d): socket gethost failed with %d\r\n", __LINE__, error);
    return -1;
  }
  const platform::SocketHandle s = platform::OpenTcpSocket();
  if (s == platform::kInvalidSocket ||
      platform::ConnectIPv4(s, address, static_cast<uint16_t>(server.port)) != 0) {
    const int error = platform::LastSocketError();
    platform::CloseSocket(s);
    report_.Fail(text::kNetConnectError, error);
    log_.Write(kLogError, "q6(%d): socket connect failed with %d\r\n", __LINE__, error);
    Disconnect();
    return -1;
  }
  Install(s);
  return 0;
}

int Transport::ConnectThroughProxy() {
  const ServerSettings& server = session_.server;
  const int proxy_port = server.proxy_port;
  int error = 0;
  platform::SocketHandle s = OpenProxySocket(server.proxy_address, proxy_port, &error);
  if (s == platform::kInvalidSocket) {
    log_.Write(kLogConnection, "q6(%d): proxy_socket(%s:%d) failed with err=%d\r\n", __LINE__,
               server.proxy_address.c_str(), proxy_port, error);
    // Left unset, the caller would report an empty or stale reason.
    report_.Fail(text::kNetProxyUnreachable, server.proxy_address.c_str(), proxy_port, error);
    return -1;
  }
  const int64_t quiet = timings_.proxy_quiet_ms;
  int result = ConnectHttpProxy(s, server.address, server.port, "", log_, quiet, &error);
  log_.Write(kLogConnection, "q6(%d): connect_http_proxy(%s,%d) return %d\r\n", __LINE__,
             server.address.c_str(), server.port, result);
  if (result == 407) {
    log_.Write(kLogConnection,
               "q6(%d): connect failed due to Proxy Authenticate required, result = 407\r\n",
               __LINE__);
    platform::ShutdownAndClose(s);
    s = OpenProxySocket(server.proxy_address, proxy_port, &error);
    result = s == platform::kInvalidSocket
                 ? -1
                 : ConnectHttpProxy(s, server.address, server.port, server.proxy_auth, log_, quiet,
                                    &error);
  }
  if (result >= 200 && result <= 299) {
    log_.Write(kLogConnection, "q6(%d): connect http proxy successfully, result = %d\r\n",
               __LINE__, result);
    Install(s);
    return 0;
  }
  log_.Write(kLogConnection, "q6(%d): proxy connect failed due to result = %d, err = %d\r\n",
             __LINE__, result, error);
  report_.Fail(text::kNetProxyFailed, result, error);
  platform::ShutdownAndClose(s);
  return -1;
}

}  // namespace q6::net
