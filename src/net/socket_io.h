// Sending on a connection: the one send-all loop, and the reporting send
// whose failure leaves its text in g_sSocketError (ending "@ <caller
// name>"); with log level 0x20 enabled the bytes are dumped to the
// operation log. Reads go through the frame reader (transport_receive.cpp).
//
// Threading: any thread; the caller serialises sends on one socket.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/guarded_text.h"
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

// Hands all n bytes to the socket (retrying partial sends and "would
// block"): 0, or -1 with *error set. The one send loop; it reports nothing.
int SendAll(platform::SocketHandle s, const uint8_t* data, size_t n, int* error);

// n once all were handed to the socket, 0 if n < 1, -1 on failure. Bytes
// from `hidden_from` on are dumped as '*' (the login body holds the
// password).
int SocketSendAll(SocketReport& report, platform::SocketHandle s, const uint8_t* data, int n,
                  int hidden_from = -1);

// The dump lines (without line ends), 16 bytes a line. Pure.
std::vector<std::string> SendDumpLines(const uint8_t* data, int n, int hidden_from = -1);
std::vector<std::string> RecvDumpLines(const uint8_t* data, int n);
// With log level 0x20 enabled, writes the dump of n received bytes to the log.
void DumpReceived(OperationLog& log, const uint8_t* data, int n);

}  // namespace q6::net
