// The session's view of the order-server connection: the few operations the
// handshake, log-out and reconnection need. The transport implements it;
// tests use a scripted fake.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace q6::session {

class ServerLink {
 public:
  virtual ~ServerLink() = default;

  // Opens the connection (directly or through the proxy): 0, or -1 with the
  // reason left in the session's socket error.
  virtual int Open() = 0;
  // Clears Connected and closes the connection; harmless when closed.
  virtual void Close() = 0;
  // `caller` below: the name of the exchange, for its log lines and failure
  // texts (null for the keep-alive).

  // Sends a text request; the request handle, or 0 when nothing was sent.
  virtual uint32_t SendText(const char* caller, std::string_view body, uint32_t tr_code) = 0;
  // Sends a report-registration body; 0 when sent, -1 otherwise.
  virtual int SendRegistration(const char* caller, std::string_view body) = 0;

  struct Reply {
    std::string text;  // the reply text ("OK", data, or "Error: ...")
    std::string raw;   // the body bytes, for TR codes whose body is kept raw
    bool failed = false;  // nothing was read: the text is the transport's failure
  };
  // Reads one reply frame directly (before the receive thread runs).
  virtual Reply ReadReply(const char* caller, int64_t timeout_ms) = 0;
  // Reads one frame directly without inflating it: 0 and the body, or a
  // negative code.
  virtual int ReadFrameDirect(const char* caller, std::string* body) = 0;
  // The local IPv4 address of the connection (network order).
  virtual uint32_t LocalAddress() = 0;
  // Forgets the recorded local address, so the next connection records its own.
  virtual void ForgetLocalAddress() = 0;
  // Starts the receive thread on the current connection (joining the one
  // that served an earlier connection).
  virtual void StartReceiver() = 0;
  // Closes the connection and joins the receive thread.
  virtual void StopReceiver() = 0;
  // The socket layer's last error number, for log lines.
  virtual int LastError() = 0;
};

}  // namespace q6::session
