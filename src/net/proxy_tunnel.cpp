/*
 * Opens an HTTP CONNECT tunnel on a connected socket. The request, with an optional Basic
 * authorization line, is sent whole, and the answer is then read until the proxy falls quiet,
 * closes, overflows the head bound or runs out of time. ProxyAnswerHead gathers the answer's lines
 * as 16-bit units and keeps the first, whose status StatusFromFirstLine parses. ConnectHttpProxy
 * returns that status, 0 when none came in time, or -1 on a socket error or when `ended` says so.
 */
#include "net/proxy_tunnel.h"

#include <algorithm>
#include <cstdio>

#include "net/socket_io.h"
#include "q6/texts.h"

namespace q6::net {

std::string Base64EncodeCredentials(std::string_view joined) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Four characters per started group of three bytes: 5 bytes give 8.
  out.reserve((joined.size() + 2) / 3 * 4);
  for (size_t i = 0; i < joined.size(); i += 3) {
    const size_t left = joined.size() - i;
    uint32_t v = static_cast<uint8_t>(joined[i]) << 16;
    if (left > 1) v |= static_cast<uint8_t>(joined[i + 1]) << 8;
    if (left > 2) v |= static_cast<uint8_t>(joined[i + 2]);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    // A short last group is padded: one byte left gives two characters and "==", and two bytes
    // give three and "=".
    out += left > 1 ? kAlphabet[(v >> 6) & 63] : '=';
    out += left > 2 ? kAlphabet[v & 63] : '=';
  }
  return out;
}

std::string CheckProxyCredentials(std::string_view account, std::string_view password) {
  // The 1 counts the one separator joining the two; an empty string means the pair fits.
  if (account.size() + 1 + password.size() <= kMaxJoinedCredentials) return "";
  return text::kNetProxyCredentialsTooLong;
}

std::string BuildConnectRequest(std::string_view host, int port, std::string_view credentials) {
  const std::string h(host);
  std::string out = "CONNECT " + h + ":" + std::to_string(port) + " HTTP/1.0\r\n";
  out += "Host: " + h + "\r\n";
  out += "Pragma: no-cache\r\n";
  out += "Accept: */*\r\n";
  out += "Connection: Keep-Alive\r\n";
  out += "Proxy-Connection: Keep-Alive\r\n";
  if (!credentials.empty()) out += "Proxy-Authorization: Basic " + std::string(credentials) + "\r\n";
  out += "\r\n";
  return out;
}

int MatchHttpPrefix(std::u16string_view text, size_t* pos) {
  static constexpr char kPrefix[] = "HTTP/";
  if (text.size() < *pos + 5) return 0;
  for (size_t i = 0; i < 5; ++i) {
    char16_t c = text[*pos + i];
    // Lowercase letters are raised, so "http/" matches as well as "HTTP/".
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    if (c != static_cast<char16_t>(kPrefix[i])) return 0;
  }
  *pos += 5;
  return 5;
}

int StatusFromFirstLine(std::u16string_view line) {
  size_t pos = 0;
  if (MatchHttpPrefix(line, &pos) == 0) return 0;
  pos = line.find(u' ', pos);
  if (pos == std::u16string_view::npos) return 0;
  while (pos < line.size() && line[pos] == u' ') ++pos;
  int status = 0;
  // At most nine digits are read, so the status cannot overflow an int: "HTTP/1.0 200 Connection
  // established" skips to the blank, then yields 200.
  for (int digits = 0; pos < line.size() && line[pos] >= u'0' && line[pos] <= u'9' && digits < 9;
       ++pos, ++digits) {
    status = status * 10 + (line[pos] - u'0');
  }
  return status;
}

void ProxyAnswerHead::Feed(const uint8_t* data, size_t n) {
  for (size_t i = 0; i < n && !ended_ && !overflowed_; ++i) {
    const uint8_t b = data[i];
    if (b == '\r') continue;
    if (b == '\n') {
      if (line_.empty()) {
        ended_ = true;
        break;
      }
      if (!first_done_) first_line_ = line_;
      first_done_ = true;
      // Each finished line is counted as it would be stored: a 15-byte line adds 18 units.
      units_ += line_.size() + 3;  // stored with CR, LF and a terminator
      line_.clear();
    } else {
      // Bytes are sign-extended: 0xE4 becomes the unit 0xFFE4, and Narrow's mask turns it back
      // into 0xE4.
      line_ += static_cast<char16_t>(static_cast<int16_t>(static_cast<int8_t>(b)));
    }
    if (units_ + line_.size() > kMaxProxyHeadUnits) overflowed_ = true;
  }
}

std::u16string ProxyAnswerHead::FirstLine() const { return first_done_ ? first_line_ : line_; }

namespace {

std::string Narrow(const std::u16string& line) {
  std::string out;
  for (char16_t c : line) out += static_cast<char>(c & 0xFF);
  return out;
}

}  // namespace

int ConnectHttpProxy(platform::SocketHandle s, std::string_view host, int port,
                     std::string_view credentials, OperationLog& log, platform::Clock& clock,
                     const ProxyLimits& limits, const std::function<bool()>& ended,
                     int* socket_error) {
  *socket_error = 0;
  const uint64_t t0 = clock.TickCount64();
  // Goes negative once the limit has passed; every wait below is cut to it.
  const auto left = [&] { return limits.whole_ms - static_cast<int64_t>(clock.TickCount64() - t0); };
  const std::string request = BuildConnectRequest(host, port, credentials);
  if (SendAll(s, reinterpret_cast<const uint8_t*>(request.data()), request.size(), socket_error) < 0) {
    return -1;
  }
  // The first byte, within the limit.
  for (;;) {
    if (ended && ended()) return -1;
    if (left() <= 0) {
      log.Write(kLogConnection, "(%d): Proxy Result :\r\n%s\r\n", __LINE__, "");
      return 0;
    }
    const int ready = platform::WaitReadable(s, std::min(limits.step_ms, left()));
    if (ready < 0 || (ready > 0 && platform::BytesReadable(s) < 0)) {
      *socket_error = platform::LastSocketError();
      return -1;
    }
    if (ready > 0) break;
  }
  ProxyAnswerHead head;
  uint8_t chunk[1379];
  bool in_time = true;
  // A proxy that keeps talking after a head that never ends is cut off: the
  // head's bound and the whole limit both bound how long this reads.
  while (!head.Overflowed()) {
    if (ended && ended()) return -1;
    if (left() <= 0) {
      in_time = false;
      break;
    }
    // Reading goes on past the end of the head until the proxy is quiet for quiet_ms, closes, or
    // time runs out; Feed ignores whatever follows the head.
    if (platform::WaitReadable(s, std::min(limits.quiet_ms, left())) <= 0) break;
    const int count = platform::BytesReadable(s);
    if (count <= 0) break;
    const int got = platform::RecvSome(s, chunk, sizeof chunk);
    if (got < 0) {
      const int error = platform::LastSocketError();
      // A would-block read goes round again, still checking `ended` and the time left.
      if (platform::IsWouldBlock(error)) continue;
      *socket_error = error;
      return -1;
    }
    if (got == 0) break;
    head.Feed(chunk, static_cast<size_t>(got));  // bytes after the head are dropped
  }
  const std::u16string first = head.FirstLine();
  log.Write(kLogConnection, "(%d): Proxy Result :\r\n%s\r\n", __LINE__, Narrow(first).c_str());
  // A head that ended still counts when time ran out afterwards; an overflowed head never does.
  if (head.Overflowed() || (!in_time && !head.Ended())) return 0;
  return StatusFromFirstLine(first);
}

}  // namespace q6::net
