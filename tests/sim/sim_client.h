// A minimal loopback client for the sandbox tests: writes request frames and
// reads whole reply frames. Written for the tests alone, from the wire
// layout, so it checks the server rather than mirrors it.
#pragma once

#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/socket.h"

namespace q6sim::testing {

struct RawFrame {
  std::string header;  // 48 bytes
  std::string body;
  uint32_t Length() const;
  uint8_t Compressed() const { return static_cast<uint8_t>(header[5]); }
  uint32_t Tr() const;
  uint32_t Handle() const;
  uint32_t ErrorCode() const;
};

// A well-formed client handle: sequence prime 313 times multiplier prime
// 3307, with its bit count in the high byte.
inline constexpr uint32_t kGoodHandle =
    (313u * 3307u) | (static_cast<uint32_t>(std::popcount(313u * 3307u)) << 24);

class SimClient {
 public:
  explicit SimClient(uint16_t port);
  ~SimClient();
  bool connected() const { return socket_ != q6::platform::kInvalidSocket; }

  static std::string Frame(uint32_t tr, std::string_view user, uint32_t handle, std::string_view body);
  bool SendRaw(std::string_view bytes);
  bool Send(uint32_t tr, std::string_view user, uint32_t handle, std::string_view body) {
    return SendRaw(Frame(tr, user, handle, body));
  }
  // A whole frame, or none when the server closed (or nothing came within
  // the upper bound). body_limit stops reading after the header when a
  // header announces more.
  std::optional<RawFrame> Read(uint32_t body_limit = 1u << 20);
  // Exactly n bytes, or none when the connection ended first.
  std::optional<std::string> ReadBytes(size_t n);
  // True when the server closed the connection (read end).
  bool ClosedByServer();

 private:
  bool ReadExact(char* out, size_t n);
  q6::platform::SocketHandle socket_;
};

std::string Inflate(std::string_view zlib_stream, int* result);

}  // namespace q6sim::testing
