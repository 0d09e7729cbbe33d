// The three socket primitives everything else uses on an open connection:
// wait until readable, receive exactly n bytes, send all n bytes. Each
// failure leaves its text in g_sSocketError (ending "@ <caller name>"), and
// with log level 0x20 enabled the bytes are dumped to the operation log.
//
// Threading: any thread; the caller serialises sends on one socket.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/session_state.h"
#include "log/log.h"
#include "platform/socket.h"

namespace q6::net {

// What the primitives report to: the shared error text, the name of the
// operation now talking to the server, and the log.
struct SocketReport {
  GuardedText& socket_error;
  std::atomic<const char*>& caller_name;
  OperationLog& log;

  const char* Caller() const;  // "(null)" for the keep-alive
  void Fail(const char* format, ...) __attribute__((format(printf, 2, 3)));
};

// Bytes ready (> 0), 0 on time-out, -1 on failure or when the peer closed.
// timeout_ms -1 waits without limit.
int SocketWaitReadable(SocketReport& report, platform::SocketHandle s, int64_t timeout_ms);
// n once n bytes arrived, 0 if n < 1, -1 on failure (also when the peer
// closes before n bytes: a frame cut in half is never waited out).
int SocketRecvExact(SocketReport& report, platform::SocketHandle s, uint8_t* buffer, int n);
// n once all were handed to the socket, 0 if n < 1, -1 on failure. Bytes
// from `hidden_from` on are dumped as '*' (the login body holds the
// password).
int SocketSendAll(SocketReport& report, platform::SocketHandle s, const uint8_t* data, int n,
                  int hidden_from = -1);

// The dump lines (without line ends), 16 bytes a line. Pure.
std::vector<std::string> SendDumpLines(const uint8_t* data, int n, int hidden_from = -1);
std::vector<std::string> RecvDumpLines(const uint8_t* data, int n);

}  // namespace q6::net
