/*
 * Implements the test client from the wire layout. Frame builds a 48-byte header (big-endian body
 * length at 0, TR at 12, the user id space-padded to 12 bytes at 24, handle at 40) and appends the
 * body. SendRaw keeps writing until every byte is sent. Read takes exactly 48 header bytes, then
 * as many body bytes as the header's length announces. ReadExact waits at most kReadBoundMs for
 * each chunk, so a silent or closed server yields nullopt rather than a hang.
 */
#include "sim_client.h"

#include <zlib.h>

namespace q6sim::testing {
namespace {

namespace platform = q6::platform;

// An upper bound against a hung test, never a pause: reads return as soon
// as bytes arrive.
constexpr int kReadBoundMs = 10000;

// Casting to unsigned char stops bytes of 0x80 and above from sign-extending into the high bits.
uint32_t Be32(const std::string& s, size_t offset) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data() + offset);
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

void PutBe32(std::string* s, size_t offset, uint32_t v) {
  for (int i = 0; i < 4; ++i) (*s)[offset + i] = static_cast<char>(v >> (24 - 8 * i));
}

}  // namespace

uint32_t RawFrame::Length() const { return Be32(header, 0); }
uint32_t RawFrame::Tr() const { return Be32(header, 12); }
uint32_t RawFrame::Handle() const { return Be32(header, 40); }
uint32_t RawFrame::ErrorCode() const { return Be32(header, 44); }

SimClient::SimClient(uint16_t port) : socket_(platform::OpenTcpSocket()) {
  uint32_t loopback = 0;
  platform::ParseIPv4("127.0.0.1", &loopback);
  // On a failed connect the socket is closed and reset to invalid, so connected() reports false
  // and later sends fail at once.
  if (socket_ != platform::kInvalidSocket && platform::ConnectIPv4(socket_, loopback, port) != 0) {
    platform::ShutdownAndClose(socket_);
    socket_ = platform::kInvalidSocket;
  }
}

SimClient::~SimClient() { platform::ShutdownAndClose(socket_); }

// The length field counts the body only, not the 48 header bytes, and bytes not set here stay
// zero; a user id longer than 12 bytes is cut to 12.
std::string SimClient::Frame(uint32_t tr, std::string_view user, uint32_t handle, std::string_view body) {
  std::string f(48, '\0');
  PutBe32(&f, 0, static_cast<uint32_t>(body.size()));
  f[7] = 0x13;
  PutBe32(&f, 12, tr);
  std::string id(user.substr(0, 12));
  id.resize(12, ' ');
  f.replace(24, 12, id);
  PutBe32(&f, 40, handle);
  f.append(body);
  return f;
}

bool SimClient::SendRaw(std::string_view bytes) {
  while (!bytes.empty()) {
    int n = platform::SendSome(socket_, bytes.data(), static_cast<int>(bytes.size()));
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool SimClient::ReadExact(char* out, size_t n) {
  size_t got = 0;
  while (got < n) {
    // Any result but 1 (a timeout or an error) ends the read as a failure, so a reply that never
    // comes costs at most the bound per chunk.
    if (platform::WaitReadable(socket_, kReadBoundMs) != 1) return false;
    int r = platform::RecvSome(socket_, out + got, static_cast<int>(n - got));
    if (r <= 0) return false;
    got += static_cast<size_t>(r);
  }
  return true;
}

std::optional<RawFrame> SimClient::Read(uint32_t body_limit) {
  RawFrame f;
  f.header.assign(48, '\0');
  if (!ReadExact(f.header.data(), 48)) return std::nullopt;
  // A frame announcing more than body_limit comes back with its header only, and its body bytes
  // stay unread on the socket for the next read.
  if (f.Length() > body_limit) return f;
  f.body.assign(f.Length(), '\0');
  if (!ReadExact(f.body.data(), f.body.size())) return std::nullopt;
  return f;
}

std::optional<std::string> SimClient::ReadBytes(size_t n) {
  std::string out(n, '\0');
  if (!ReadExact(out.data(), n)) return std::nullopt;
  return out;
}

bool SimClient::ClosedByServer() {
  char byte;
  if (platform::WaitReadable(socket_, kReadBoundMs) != 1) return false;
  // True only when the socket turns readable and recv returns 0 or an error; if a byte arrives
  // instead, it is consumed and the answer is false.
  return platform::RecvSome(socket_, &byte, 1) <= 0;
}

std::string Inflate(std::string_view zlib_stream, int* result) {
  // The output is capped at 1 MiB; on any result other than Z_OK (Z_BUF_ERROR for a larger stream,
  // for instance) the string comes back empty and *result holds zlib's code.
  std::string out(1 << 20, '\0');
  uLongf size = out.size();
  *result = uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                       reinterpret_cast<const Bytef*>(zlib_stream.data()), static_cast<uLong>(zlib_stream.size()));
  out.resize(*result == Z_OK ? size : 0);
  return out;
}

}  // namespace q6sim::testing
