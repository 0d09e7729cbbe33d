// Sending on a connection: the one send-all loop, and the reporting send
// whose failure leaves its text in g_sSocketError (ending "@ " and the name
// of the call that sent); with log level 0x20 enabled the bytes are dumped
// to the operation log. Reads go through the frame reader (transport_receive.cpp).
//
// Threading: any thread; the caller serialises sends on one socket.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/guarded_text.h"
#include "log/log.h"
#include "platform/socket.h"

namespace q6::net {

// What the primitives report to: the shared error text and the log. Each
// call names itself in its own texts (ShownName); nothing here remembers
// who called last.
struct SocketReport {
  GuardedText& socket_error;
  OperationLog& log;

  // Formats the failure, leaves it in g_sSocketError and returns it, so
  // that the failing call hands on its own text whatever other threads
  // write there meanwhile.
  std::string Fail(const char* format, ...) __attribute__((format(printf, 2, 3)));
};

// The name a call goes by in texts; the keep-alive has none.
inline const char* ShownName(const char* caller) { return caller != nullptr ? caller : "(null)"; }

// Hands all n bytes to the socket (retrying partial sends and "would
// block"): 0, or -1 with *error set. The one send loop; it reports nothing.
int SendAll(platform::SocketHandle s, const uint8_t* data, size_t n, int* error);

// n once all were handed to the socket, 0 if n < 1, -1 on failure (the
// text, naming `caller`, in *failure when given). Bytes from `hidden_from`
// on are dumped as '*' (the login body holds the password).
int SocketSendAll(SocketReport& report, const char* caller, platform::SocketHandle s, const uint8_t* data,
                  int n, int hidden_from = -1, std::string* failure = nullptr);

// The dump lines (without line ends), 16 bytes a line. Pure.
std::vector<std::string> SendDumpLines(const uint8_t* data, int n, int hidden_from = -1);
std::vector<std::string> RecvDumpLines(const uint8_t* data, int n);
// With log level 0x20 enabled, writes the dump of n received bytes to the log.
void DumpReceived(OperationLog& log, const uint8_t* data, int n);

}  // namespace q6::net
