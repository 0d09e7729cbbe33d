// Test helpers for the transport: a loopback order server that speaks the
// frame format, and a fixture wiring a Transport to it with a fake clock and
// a log that records every line.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "core/guarded_text.h"
#include "core/server_settings.h"
#include "core/session_flags.h"
#include "log/log.h"
#include "net/frame_header.h"
#include "net/transport.h"
#include "platform/socket.h"
#include "support/fake_clock.h"
#include "support/wait_for.h"

namespace q6::testing {

// Blocking helpers on a platform socket.
inline bool RecvAll(platform::SocketHandle s, uint8_t* data, size_t n) {
  size_t have = 0;
  while (have < n) {
    const int got = platform::RecvSome(s, data + have, static_cast<int>(n - have));
    if (got <= 0) return false;
    have += static_cast<size_t>(got);
  }
  return true;
}

inline bool SendAll(platform::SocketHandle s, const void* data, size_t n) {
  const auto* p = static_cast<const uint8_t*>(data);
  size_t sent = 0;
  while (sent < n) {
    const int put = platform::SendSome(s, p + sent, static_cast<int>(n - sent));
    if (put <= 0) return false;
    sent += static_cast<size_t>(put);
  }
  return true;
}

struct ServerFrame {
  uint8_t header[net::kHeaderSize] = {};
  uint32_t tr_code = 0;
  uint32_t handle = 0;
  std::string body;
};

inline std::vector<uint8_t> ReplyFrame(uint32_t tr_code, uint32_t handle, const std::string& body,
                                       int32_t error_code = 0, bool compressed = false) {
  std::vector<uint8_t> frame(net::kHeaderSize + body.size(), 0);
  net::PutBigEndian32(frame.data(), static_cast<uint32_t>(body.size()));
  frame[net::kOffsetCompressed] = compressed ? 1 : 0;
  net::PutBigEndian32(frame.data() + net::kOffsetTrCode, tr_code);
  net::PutBigEndian32(frame.data() + net::kOffsetHandle, handle);
  net::PutBigEndian32(frame.data() + net::kOffsetErrorCode, static_cast<uint32_t>(error_code));
  std::memcpy(frame.data() + net::kHeaderSize, body.data(), body.size());
  return frame;
}

// A fake order server on 127.0.0.1 serving one client at a time.
class LoopbackServer {
 public:
  LoopbackServer() { listener_ = platform::ListenLoopback(0, &port_); }
  ~LoopbackServer() {
    platform::ShutdownAndClose(client_);
    platform::ShutdownAndClose(listener_);
  }
  uint16_t Port() const { return port_; }
  void Accept() { client_ = platform::Accept(listener_); }
  platform::SocketHandle Client() const { return client_; }

  bool ReadFrame(ServerFrame* frame) {
    if (!RecvAll(client_, frame->header, net::kHeaderSize)) return false;
    frame->tr_code = net::GetBigEndian32(frame->header + net::kOffsetTrCode);
    frame->handle = net::GetBigEndian32(frame->header + net::kOffsetHandle);
    frame->body.assign(net::GetBigEndian32(frame->header), '\0');
    return RecvAll(client_, reinterpret_cast<uint8_t*>(frame->body.data()), frame->body.size());
  }
  bool Reply(uint32_t tr_code, uint32_t handle, const std::string& body, int32_t error_code = 0) {
    auto frame = ReplyFrame(tr_code, handle, body, error_code);
    return SendAll(client_, frame.data(), frame.size());
  }
  bool SendBytes(const std::string& bytes) { return SendAll(client_, bytes.data(), bytes.size()); }
  void CloseClient() {
    platform::ShutdownAndClose(client_);
    client_ = platform::kInvalidSocket;
  }

 private:
  platform::SocketHandle listener_ = platform::kInvalidSocket;
  platform::SocketHandle client_ = platform::kInvalidSocket;
  uint16_t port_ = 0;
};

// A listener on 127.0.0.1 whose queue is full: connections sit in it
// unaccepted, so the system drops further connection requests and a connect
// to Port() stalls, as with a server behind a firewall that drops them.
class FullListener {
 public:
  FullListener() {
    listener_ = platform::ListenLoopback(0, &port_, 0);
    uint32_t loopback = 0;
    platform::ParseIPv4("127.0.0.1", &loopback);
    // Fill the queue until a connect stalls (the first one beyond it). A
    // queued connect completes at once, but a busy machine (or wine) may be
    // slow to say so: a connect counts as stalled only after a generous
    // wait, which the system's first retry (after a second) cannot pass.
    for (int i = 0; i < 8 && !stalls_; ++i) {
      const platform::SocketHandle s = platform::OpenTcpSocket();
      queued_.push_back(s);
      const int started = platform::StartConnectIPv4(s, loopback, port_);
      stalls_ = started == 0 && platform::WaitConnected(s, 2000) == 0;
    }
  }
  ~FullListener() {
    for (platform::SocketHandle s : queued_) platform::ShutdownAndClose(s);
    platform::ShutdownAndClose(listener_);
  }
  uint16_t Port() const { return port_; }
  // False when this system accepted every connect (the tests then say so).
  bool Stalls() const { return stalls_; }

 private:
  platform::SocketHandle listener_ = platform::kInvalidSocket;
  std::vector<platform::SocketHandle> queued_;
  uint16_t port_ = 0;
  bool stalls_ = false;
};

// The pieces of session state that a transport works with, owned by the test.
struct TransportState {
  GuardedText user_id;
  ServerSettings server;
  std::map<int32_t, std::string> error_texts;
  SessionFlags flags;
  GuardedText socket_error;
  std::atomic<uint32_t> last_send_tick{0};
  std::atomic<int> multiplier_index{0};

  net::TransportContext Context() {
    return {user_id, server, error_texts, socket_error, last_send_tick, multiplier_index,
            [this] { flags.Clear(kConnected); }};
  }
};

// Sets the session's user and server to the loopback server, and makes the
// transport wait in short steps.
inline void AimAtLoopback(TransportState& state, const LoopbackServer& server, net::Transport& transport) {
  state.user_id.Set("A123456789");
  state.server.address = "127.0.0.1";
  state.server.port = server.Port();
  transport.Timings().wait_step_ms = 5;
}

class TransportFixture : public ::testing::Test {
 protected:
  TransportFixture() { AimAtLoopback(state, server, transport); }

  // Connects, as init_q6 does, and marks the session connected.
  void ConnectToServer() {
    ASSERT_EQ(transport.Connect(), 0) << state.socket_error.Get();
    server.Accept();
    state.flags.Set(kConnected);
  }

  std::vector<std::string> Lines() {
    std::lock_guard<std::mutex> lock(lines_mutex);
    return lines;
  }
  void ClearLines() {
    std::lock_guard<std::mutex> lock(lines_mutex);
    lines.clear();
  }
  bool Logged(const std::string& part) {
    for (const std::string& line : Lines()) {
      if (line.find(part) != std::string::npos) return true;
    }
    return false;
  }

  FakeClock clock;
  std::mutex lines_mutex;
  std::vector<std::string> lines;
  OperationLog log{clock, [this](const char* text) {
                     std::lock_guard<std::mutex> lock(lines_mutex);
                     lines.emplace_back(text);
                   }};
  TransportState state;
  LoopbackServer server;
  net::Transport transport{state.Context(), log, clock};  // last: stops before the rest goes
};

}  // namespace q6::testing
