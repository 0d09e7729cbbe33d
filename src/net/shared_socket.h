// One open connection to the order server. The socket is shut down when the
// connection is dropped (so a blocked reader returns) but closed only when
// the last user lets go of it: a thread still inside a read can never touch
// a socket number that the system has meanwhile given to someone else.
//
// Threading: shared through std::shared_ptr; send_mutex serialises whole
// frames, so frames from two callers never interleave.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/socket.h"
#include "platform/sync.h"

namespace q6::net {

class SharedSocket {
 public:
  // `id` tells connections apart: each new one gets a larger id.
  SharedSocket(platform::SocketHandle s, uint64_t id) : socket_(s), id_(id) {}
  ~SharedSocket() { platform::CloseSocket(socket_); }
  SharedSocket(const SharedSocket&) = delete;
  SharedSocket& operator=(const SharedSocket&) = delete;

  platform::SocketHandle Socket() const { return socket_; }
  uint64_t Id() const { return id_; }
  void Shutdown() {
    shut_ = true;
    platform::ShutdownSocket(socket_);
  }
  bool IsShut() const { return shut_; }

  platform::Mutex send_mutex;  // held for the whole of one frame

 private:
  const platform::SocketHandle socket_;
  const uint64_t id_;
  std::atomic<bool> shut_{false};
};

}  // namespace q6::net
