// The 48-byte header in front of every frame, both directions. Pure
// functions over bytes: packing requests (the standard and the explicit
// fill) and unpacking replies. Multi-byte fields are big-endian except the
// client address, which is copied as the socket layer reports it.
//
//   0 body length | 5 compressed | 7 marker 0x13 | 12 TR code |
//   20 client address | 24 user identifier (12) | 40 handle | 44 error code
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace q6::net {

inline constexpr size_t kHeaderSize = 48;
// Requests are built in a buffer of this size, so bodies stay within
// kMaxRequestBody.
inline constexpr size_t kRequestBufferSize = 11200;
inline constexpr size_t kMaxRequestBody = kRequestBufferSize - kHeaderSize;

inline constexpr size_t kOffsetBodyLength = 0;
inline constexpr size_t kOffsetCompressed = 5;
inline constexpr size_t kOffsetMarker = 7;
inline constexpr size_t kOffsetReserved8 = 8;
inline constexpr size_t kOffsetTrCode = 12;
inline constexpr size_t kOffsetReserved16 = 16;
inline constexpr size_t kOffsetClientAddress = 20;
inline constexpr size_t kOffsetUserId = 24;
inline constexpr size_t kUserIdWidth = 12;
inline constexpr size_t kOffsetReserved36 = 36;
inline constexpr size_t kOffsetHandle = 40;
inline constexpr size_t kOffsetErrorCode = 44;
inline constexpr uint8_t kProtocolMarker = 0x13;

void PutBigEndian32(uint8_t* at, uint32_t value);
uint32_t GetBigEndian32(const uint8_t* at);

// Standard fill, into a zero-filled header: marker, TR code, handle, the
// client address and the user id blank-padded to 12 bytes (no terminator).
// Leaves the body length (written by the caller) and offset 8 alone.
void FillRequestHeader(uint8_t* header, uint32_t tr_code, uint32_t handle,
                       uint32_t client_address, std::string_view user_id);

// Explicit fill, into a zero-filled header: as the standard fill, but the
// identifier is copied with its terminator (zeros, not blanks, after it) and
// offset 8 is written as zero. Returns kHeaderSize.
size_t FormatRequestHeader(uint8_t* header, std::string_view identifier,
                           uint32_t client_address, uint32_t tr_code, uint32_t handle);

// Whole request frames, header and body, with the body length written: the
// one encoder every request goes through. The standard fill (user id blank
// padded) and the explicit fill (identifier with its terminator).
std::vector<uint8_t> EncodeRequest(uint32_t tr_code, uint32_t handle, uint32_t client_address,
                                   std::string_view user_id, std::string_view body);
// The same into *frame, reusing its room.
void EncodeRequestInto(std::vector<uint8_t>* frame, uint32_t tr_code, uint32_t handle, uint32_t client_address,
                       std::string_view user_id, std::string_view body);
std::vector<uint8_t> EncodeExplicitRequest(std::string_view identifier, uint32_t client_address,
                                           uint32_t tr_code, uint32_t handle,
                                           std::string_view body);

// The fields of a reply header in host order.
struct ReplyHeader {
  uint32_t body_length = 0;
  bool compressed = false;
  uint32_t tr_code = 0;
  uint32_t handle = 0;
  int32_t error_code = 0;
};

ReplyHeader UnpackReplyHeader(const uint8_t* header);

}  // namespace q6::net
