// The benchmarks' loopback servers: a listener that serves every accepted
// connection on a thread of its own, and the frame answerer most of them
// serve with. They link only the platform layer, as the order benchmark
// does, so the frame header is read here from its first bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "loopback_io.h"
#include "platform/socket.h"
#include "platform/thread.h"

namespace q6::bench {

inline constexpr size_t kFrameHeaderSize = 48;  // the body length first, big-endian

inline void PutBig32(uint8_t* at, uint32_t v) {
  at[0] = static_cast<uint8_t>(v >> 24);
  at[1] = static_cast<uint8_t>(v >> 16);
  at[2] = static_cast<uint8_t>(v >> 8);
  at[3] = static_cast<uint8_t>(v);
}
inline uint32_t GetBig32(const uint8_t* at) {
  return (uint32_t{at[0]} << 24) | (uint32_t{at[1]} << 16) | (uint32_t{at[2]} << 8) | at[3];
}

// Listens on a loopback port and runs serve(socket) on a thread per
// accepted connection. The destructor shuts every connection down, so each
// serve returns, and joins every thread; an owner whose serve uses its
// other members declares the server after them.
class LoopbackServer {
 public:
  explicit LoopbackServer(std::function<void(platform::SocketHandle)> serve) : serve_(std::move(serve)) {
    listener_ = platform::ListenLoopback(0, &port_);
    acceptor_ = std::thread([this] {
      platform::SetCurrentThreadName("bench-accept");
      for (;;) {
        platform::SocketHandle s = platform::Accept(listener_);
        if (s == platform::kInvalidSocket) return;
        std::lock_guard<std::mutex> lock(mutex_);
        clients_.push_back(s);
        workers_.emplace_back([this, s] { serve_(s); });
      }
    });
  }
  ~LoopbackServer() {
    platform::ShutdownSocket(listener_);
    acceptor_.join();  // from here on nothing is added to clients_ or workers_
    for (platform::SocketHandle s : clients_) platform::ShutdownSocket(s);
    for (std::thread& t : workers_) t.join();
    for (platform::SocketHandle s : clients_) platform::CloseSocket(s);
    platform::CloseSocket(listener_);
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  uint16_t Port() const { return port_; }

 private:
  const std::function<void(platform::SocketHandle)> serve_;
  platform::SocketHandle listener_;
  uint16_t port_ = 0;
  std::thread acceptor_;
  std::mutex mutex_;  // guards clients_ and workers_ while the acceptor runs
  std::vector<platform::SocketHandle> clients_;
  std::vector<std::thread> workers_;
};

// Answers the frames of one connection as fast as a busy server would: each
// read takes whatever has arrived, and every whole frame in it is answered,
// all the answers in one write. Used by one serving thread.
class FrameAnswerer {
 public:
  explicit FrameAnswerer(platform::SocketHandle s) : s_(s), in_(64 * 1024) {}

  // One read and its answers: answer(frame, length, out) appends the reply
  // to a whole frame to out, or nothing. False once the connection has
  // closed or failed, or a frame is larger than the buffer.
  template <typename Answer>
  bool ServeOnce(Answer answer) {
    const int got = platform::RecvSome(s_, in_.data() + have_, static_cast<int>(in_.size() - have_));
    if (got <= 0) return false;
    have_ += static_cast<size_t>(got);
    out_.clear();
    size_t at = 0;
    while (have_ - at >= kFrameHeaderSize) {
      const size_t length = kFrameHeaderSize + GetBig32(in_.data() + at);
      if (length > in_.size()) return false;
      if (have_ - at < length) break;
      answer(in_.data() + at, length, out_);
      at += length;
    }
    std::memmove(in_.data(), in_.data() + at, have_ - at);
    have_ -= at;
    return out_.empty() || SendAll(s_, out_.data(), out_.size());
  }

 private:
  platform::SocketHandle s_;
  std::vector<uint8_t> in_, out_;
  size_t have_ = 0;
};

}  // namespace q6::bench
