// Blocking whole-buffer reads and writes for the benchmarks' plain-socket
// baselines and loopback servers, and the plain sockets' connection.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/socket.h"

namespace q6::bench {

inline bool RecvAll(platform::SocketHandle s, uint8_t* data, size_t n) {
  for (size_t have = 0; have < n;) {
    const int got = platform::RecvSome(s, data + have, static_cast<int>(n - have));
    if (got <= 0) return false;
    have += static_cast<size_t>(got);
  }
  return true;
}

inline bool SendAll(platform::SocketHandle s, const uint8_t* data, size_t n) {
  for (size_t sent = 0; sent < n;) {
    const int put = platform::SendSome(s, data + sent, static_cast<int>(n - sent));
    if (put <= 0) return false;
    sent += static_cast<size_t>(put);
  }
  return true;
}

// A plain socket connected to a loopback server; the caller closes it with
// ShutdownAndClose.
inline platform::SocketHandle ConnectLoopback(uint16_t port) {
  platform::SocketHandle s = platform::OpenTcpSocket();
  uint32_t loopback = 0;
  platform::ParseIPv4("127.0.0.1", &loopback);
  platform::ConnectIPv4(s, loopback, port);
  return s;
}

}  // namespace q6::bench
