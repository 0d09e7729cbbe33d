// One accepted socket. The thread that serves it owns it: only that thread
// receives and finally closes it. Other threads may send whole frames (the
// send lock keeps frames from interleaving) and shut it down, which wakes
// the owner's blocking receive without letting the socket number be reused
// under it.
#pragma once

#include <mutex>
#include <string>
#include <string_view>

#include "platform/socket.h"
#include "sim/handlers/session.h"

namespace q6sim {

class PeerSocket {
 public:
  PeerSocket(int id, q6::platform::SocketHandle socket, std::string peer);
  ~PeerSocket();
  PeerSocket(const PeerSocket&) = delete;
  PeerSocket& operator=(const PeerSocket&) = delete;

  int id() const { return id_; }
  const std::string& peer() const { return peer_; }

  // Owner thread only. False when the peer closed or the socket failed.
  bool ReceiveExact(char* buffer, size_t n);
  // Owner thread only: at most n bytes (for line-based reading); 0 on end.
  int ReceiveSome(char* buffer, size_t n);
  // Any thread; the frame goes out whole or not at all.
  bool SendAll(std::string_view bytes);
  // Any thread.
  void Shutdown();
  // Owner thread, at the end.
  void Close();

  // The session as the owner last published it.
  Session Snapshot() const;
  void Publish(const Session& session);
  std::string User() const;

 private:
  const int id_;
  const std::string peer_;
  // Held for a whole send and by Close, so a socket is never closed under a
  // sender; Shutdown does not take it, so it can wake a blocked send.
  std::mutex send_mutex_;
  mutable std::mutex mutex_;  // guards socket_ and session_
  q6::platform::SocketHandle socket_;
  q6::platform::SocketHandle receive_socket_;  // the owner's copy, valid until Close
  Session session_;
};

}  // namespace q6sim
