// The HTTP CONNECT tunnel through a proxy, with Basic proxy authentication.
// The request and the reading of the proxy's answer head are pure; the
// exchange itself runs on a connected socket.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "log/log.h"
#include "platform/clock.h"
#include "platform/socket.h"

namespace q6::net {

// The credential text travels in an 80-byte buffer: 76 Base64 characters
// and a terminator, so account, colon and password together fit 57 bytes.
inline constexpr size_t kMaxJoinedCredentials = 57;
// The answer head is held in at most this many 16-bit units.
inline constexpr size_t kMaxProxyHeadUnits = 61440;

// base64_encode_credentials: the standard Base64 text (RFC 4648, "="
// padding) of the joined "account:password".
std::string Base64EncodeCredentials(std::string_view joined);

// Empty when account:password fits the credential buffer, else the
// "Error: " text that init_q6 returns instead of starting.
std::string CheckProxyCredentials(std::string_view account, std::string_view password);

// The CONNECT request; the authorization line only with credentials.
std::string BuildConnectRequest(std::string_view host, int port, std::string_view credentials);

// match_http_prefix: 5 and `pos` moved past the prefix when the text at
// `pos` begins with "HTTP/" in any letter case, else 0 and `pos` unchanged.
int MatchHttpPrefix(std::u16string_view text, size_t* pos);

// The status in an answer's first line: the number after the first run of
// spaces behind "HTTP/...", 0 when the line is not an HTTP status line or no
// digit starts there.
int StatusFromFirstLine(std::u16string_view line);

// Collects the answer head byte by byte: CR dropped, LF ends a line, bytes
// from 0x80 up sign-extended to 16 bits. An empty line ends the head; bytes
// after it are not kept.
class ProxyAnswerHead {
 public:
  void Feed(const uint8_t* data, size_t n);
  bool Ended() const { return ended_; }
  // True once the head outgrew kMaxProxyHeadUnits without ending.
  bool Overflowed() const { return overflowed_; }
  // The first line (complete or not, as far as it arrived).
  std::u16string FirstLine() const;

 private:
  std::u16string first_line_;
  std::u16string line_;  // the line being received
  size_t units_ = 0;
  bool first_done_ = false;
  bool ended_ = false;
  bool overflowed_ = false;
};

// How long the proxy exchange may take.
struct ProxyLimits {
  int64_t whole_ms = 30000;  // the exchange as a whole, on the injected clock
  int64_t quiet_ms = 1000;   // the answer ends after this much silence (real time)
  int64_t step_ms = 2000;    // longest real-time wait between looks at the clock
};

// connect_http_proxy on a connected proxy socket: sends the request and
// reads the answer until it ends, goes quiet for quiet_ms, or the proxy
// closes, all within whole_ms: a proxy that never answers, or trickles an
// answer that never ends, holds nobody longer. Returns the HTTP status, 0
// when the answer is not HTTP (or never ends its head, or did not come in
// time), -1 on a socket failure (*socket_error gets its number) or when
// `ended` (may be empty), asked before every wait step, said so
// (*socket_error 0): shutting the socket does not wake a wait on every
// platform, so whoever started the exchange can end it within one step.
int ConnectHttpProxy(platform::SocketHandle s, std::string_view host, int port,
                     std::string_view credentials, OperationLog& log, platform::Clock& clock,
                     const ProxyLimits& limits, const std::function<bool()>& ended,
                     int* socket_error);

}  // namespace q6::net
