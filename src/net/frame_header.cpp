/*
 * Packs and unpacks the fixed 48-byte frame header at named offsets. Both request fills share
 * FillCommon, which writes every field except the body length, offset 8 and the user-id field;
 * each fill then writes the identifier its own way. The Encode functions first size the frame and
 * write the body length and body through FillFrame, then run a fill over the header, so a fill
 * must leave the length untouched.
 */
#include "net/frame_header.h"

#include <algorithm>
#include <cstring>

namespace q6::net {

// Most significant byte first: 0x01020304 becomes 01 02 03 04.
void PutBigEndian32(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value >> 24);
  at[1] = static_cast<uint8_t>(value >> 16);
  at[2] = static_cast<uint8_t>(value >> 8);
  at[3] = static_cast<uint8_t>(value);
}

uint32_t GetBigEndian32(const uint8_t* at) {
  return (uint32_t{at[0]} << 24) | (uint32_t{at[1]} << 16) | (uint32_t{at[2]} << 8) | uint32_t{at[3]};
}

namespace {

// Everything the two fills share.
void FillCommon(uint8_t* header, uint32_t tr_code, uint32_t handle, uint32_t client_address) {
  header[4] = 0;
  header[kOffsetCompressed] = 0;
  header[6] = 0;
  header[kOffsetMarker] = kProtocolMarker;
  PutBigEndian32(header + kOffsetTrCode, tr_code);
  PutBigEndian32(header + kOffsetReserved16, 0);
  // Copied byte for byte rather than through PutBigEndian32, so the address keeps the byte order
  // the caller holds it in.
  std::memcpy(header + kOffsetClientAddress, &client_address, 4);  // already network order
  PutBigEndian32(header + kOffsetReserved36, 0);
  PutBigEndian32(header + kOffsetHandle, handle);
  PutBigEndian32(header + kOffsetErrorCode, 0);
}

}  // namespace

void FillRequestHeader(uint8_t* header, uint32_t tr_code, uint32_t handle,
                       uint32_t client_address, std::string_view user_id) {
  FillCommon(header, tr_code, handle, client_address);
  // Blanks first, then at most 12 bytes of the id: "AB" leaves ten trailing blanks, and a 14-byte
  // id loses its last two.
  std::memset(header + kOffsetUserId, ' ', kUserIdWidth);
  std::memcpy(header + kOffsetUserId, user_id.data(), std::min(user_id.size(), kUserIdWidth));
}

size_t FormatRequestHeader(uint8_t* header, std::string_view identifier,
                           uint32_t client_address, uint32_t tr_code, uint32_t handle) {
  FillCommon(header, tr_code, handle, client_address);
  PutBigEndian32(header + kOffsetReserved8, 0);
  // The identifier ends at its terminator; the field is 12 bytes wide.
  identifier = identifier.substr(0, identifier.find('\0'));
  const size_t n = std::min(identifier.size(), kUserIdWidth);
  std::memset(header + kOffsetUserId, 0, kUserIdWidth);
  std::memcpy(header + kOffsetUserId, identifier.data(), n);
  return kHeaderSize;
}

namespace {

// Sizes `frame` to a header and `body`: the header zeroed but for the body
// length, the body copied in. The frame's room is reused.
void FillFrame(std::vector<uint8_t>* frame, std::string_view body) {
  frame->resize(kHeaderSize + body.size());
  // The standard fill leaves offset 8 alone, so on a reused frame this zeroing is what clears it.
  std::memset(frame->data(), 0, kHeaderSize);
  PutBigEndian32(frame->data() + kOffsetBodyLength, static_cast<uint32_t>(body.size()));
  // Skipped for an empty body, whose data pointer may be null.
  if (!body.empty()) std::memcpy(frame->data() + kHeaderSize, body.data(), body.size());
}

}  // namespace

std::vector<uint8_t> EncodeRequest(uint32_t tr_code, uint32_t handle, uint32_t client_address,
                                   std::string_view user_id, std::string_view body) {
  std::vector<uint8_t> frame;
  EncodeRequestInto(&frame, tr_code, handle, client_address, user_id, body);
  return frame;
}

void EncodeRequestInto(std::vector<uint8_t>* frame, uint32_t tr_code, uint32_t handle, uint32_t client_address,
                       std::string_view user_id, std::string_view body) {
  FillFrame(frame, body);
  FillRequestHeader(frame->data(), tr_code, handle, client_address, user_id);
}

std::vector<uint8_t> EncodeExplicitRequest(std::string_view identifier, uint32_t client_address,
                                           uint32_t tr_code, uint32_t handle,
                                           std::string_view body) {
  std::vector<uint8_t> frame;
  FillFrame(&frame, body);
  FormatRequestHeader(frame.data(), identifier, client_address, tr_code, handle);
  return frame;
}

ReplyHeader UnpackReplyHeader(const uint8_t* header) {
  ReplyHeader h;
  h.body_length = GetBigEndian32(header + kOffsetBodyLength);
  h.compressed = header[kOffsetCompressed] != 0;
  h.tr_code = GetBigEndian32(header + kOffsetTrCode);
  h.handle = GetBigEndian32(header + kOffsetHandle);
  // The error code is read as signed: bytes FF FF FF FF give -1.
  h.error_code = static_cast<int32_t>(GetBigEndian32(header + kOffsetErrorCode));
  return h;
}

}  // namespace q6::net
