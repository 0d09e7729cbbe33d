/*
 * Converts between the 48-byte frame header and FrameHeader fields, and normalises user ids.
 * Numbers are big-endian, except the client address, which keeps its wire byte order. Encoding
 * writes every reserved byte as zero, and decoding ignores those bytes.
 */
#include "sim/wire/frame.h"

#include <cctype>

namespace q6sim {

uint32_t ReadBigEndian32(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  // Example: bytes 00 00 01 2C give 300.
  return (uint32_t{u[0]} << 24) | (uint32_t{u[1]} << 16) | (uint32_t{u[2]} << 8) | u[3];
}

void WriteBigEndian32(char* p, uint32_t value) {
  p[0] = static_cast<char>(value >> 24);
  p[1] = static_cast<char>(value >> 16);
  p[2] = static_cast<char>(value >> 8);
  p[3] = static_cast<char>(value);
}

FrameHeader DecodeHeader(std::string_view bytes) {
  FrameHeader h;
  const char* p = bytes.data();
  h.body_length = ReadBigEndian32(p);
  h.compressed = static_cast<uint8_t>(p[5]);
  h.marker = static_cast<uint8_t>(p[7]);
  h.tr = ReadBigEndian32(p + 12);
  h.client_address = 0;
  // Byte i goes to bits 8*i, so bytes C0 A8 00 01 give 0x0100A8C0. On a little-endian host the
  // integer's memory keeps the wire order.
  for (int i = 0; i < 4; ++i) h.client_address |= uint32_t{static_cast<uint8_t>(p[20 + i])} << (8 * i);
  h.user_field.assign(p + 24, 12);
  h.handle = ReadBigEndian32(p + 40);
  h.error_code = ReadBigEndian32(p + 44);
  return h;
}

std::string EncodeHeader(const FrameHeader& h) {
  std::string out(kHeaderSize, '\0');
  char* p = out.data();
  WriteBigEndian32(p, h.body_length);
  p[5] = static_cast<char>(h.compressed);
  p[7] = static_cast<char>(h.marker);
  WriteBigEndian32(p + 12, h.tr);
  for (int i = 0; i < 4; ++i) p[20 + i] = static_cast<char>(h.client_address >> (8 * i));
  // A user_field shorter than 12 bytes leaves the rest zero; a longer one is cut to 12.
  for (size_t i = 0; i < 12 && i < h.user_field.size(); ++i) p[24 + i] = h.user_field[i];
  WriteBigEndian32(p + 40, h.handle);
  WriteBigEndian32(p + 44, h.error_code);
  return out;
}

std::string NormalizeUserId(std::string_view id) {
  // Everything from the first zero byte on is dropped, then the spaces at both ends, then letters
  // are upper-cased: "ab12  \0xyz" becomes "AB12".
  size_t end = id.find('\0');
  if (end != std::string_view::npos) id = id.substr(0, end);
  while (!id.empty() && id.back() == ' ') id.remove_suffix(1);
  while (!id.empty() && id.front() == ' ') id.remove_prefix(1);
  std::string out(id);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string UserOfHeader(const FrameHeader& header) { return NormalizeUserId(header.user_field); }

}  // namespace q6sim
