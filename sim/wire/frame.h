// The 48-byte frame header that both directions share, and the pieces of a
// frame the sandbox reads and writes. Pure: no sockets here.
//
// Layout (multi-byte numbers big-endian):
//   0 body length   4 reserved   5 compression flag   6 reserved   7 marker 0x13
//   8 reserved      12 TR code   16 reserved          20 client IPv4 address
//   24 user id (12) 36 reserved  40 request handle    44 error code
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace q6sim {

inline constexpr size_t kHeaderSize = 48;
inline constexpr uint8_t kProtocolMarker = 0x13;

struct FrameHeader {
  uint32_t body_length = 0;
  uint8_t compressed = 0;
  uint8_t marker = kProtocolMarker;
  uint32_t tr = 0;
  uint32_t client_address = 0;  // as on the wire (network order)
  std::string user_field;        // the 12 raw bytes
  uint32_t handle = 0;
  uint32_t error_code = 0;
};

uint32_t ReadBigEndian32(const char* p);
void WriteBigEndian32(char* p, uint32_t value);

// bytes must hold at least kHeaderSize bytes.
FrameHeader DecodeHeader(std::string_view bytes);
std::string EncodeHeader(const FrameHeader& header);

// The user id carried in the header, without the blanks and zero bytes that
// pad it, upper-cased so that hand-typed control commands find it.
std::string UserOfHeader(const FrameHeader& header);
// The same normalisation for ids given elsewhere (bodies, commands).
std::string NormalizeUserId(std::string_view id);

}  // namespace q6sim
