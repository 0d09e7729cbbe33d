/*
 * Wraps one socket with two locks: send_mutex_ keeps each whole send and Close apart, and mutex_
 * guards the handle and the published session. Receives use receive_socket_, a copy the owner
 * thread reads without a lock. Close takes both locks in the same order as SendAll and clears both
 * handles, so a send in progress finishes before the socket goes away.
 */
#include "sim/server/peer_socket.h"

#include <algorithm>

namespace q6sim {

namespace platform = q6::platform;

PeerSocket::PeerSocket(int id, platform::SocketHandle socket, std::string peer)
    : id_(id), peer_(std::move(peer)), socket_(socket), receive_socket_(socket) {
  session_.connection = id;
  session_.peer = peer_;
}

PeerSocket::~PeerSocket() { Close(); }

bool PeerSocket::ReceiveExact(char* buffer, size_t n) {
  size_t got = 0;
  while (got < n) {
    // Each call asks for at most 1 MiB, so the length fits in an int.
    int r = platform::RecvSome(receive_socket_, buffer + got, static_cast<int>(std::min<size_t>(n - got, 1 << 20)));
    if (r <= 0) return false;
    got += static_cast<size_t>(r);
  }
  return true;
}

int PeerSocket::ReceiveSome(char* buffer, size_t n) {
  return platform::RecvSome(receive_socket_, buffer, static_cast<int>(n));
}

bool PeerSocket::SendAll(std::string_view bytes) {
  std::lock_guard<std::mutex> sending(send_mutex_);
  platform::SocketHandle socket;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Copied under mutex_ and released, so Shutdown can still run during a long send.
    socket = socket_;
  }
  // After Close every send fails at once.
  if (socket == platform::kInvalidSocket) return false;
  while (!bytes.empty()) {
    int n = platform::SendSome(socket, bytes.data(), static_cast<int>(std::min<size_t>(bytes.size(), 1 << 20)));
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

void PeerSocket::Shutdown() {
  std::lock_guard<std::mutex> lock(mutex_);
  platform::ShutdownSocket(socket_);
}

void PeerSocket::Close() {
  std::lock_guard<std::mutex> sending(send_mutex_);
  // send_mutex_ before mutex_, the order SendAll uses.
  std::lock_guard<std::mutex> lock(mutex_);
  platform::ShutdownAndClose(socket_);
  socket_ = platform::kInvalidSocket;
  receive_socket_ = platform::kInvalidSocket;
}

Session PeerSocket::Snapshot() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return session_;
}

void PeerSocket::Publish(const Session& session) {
  std::lock_guard<std::mutex> lock(mutex_);
  session_ = session;
}

std::string PeerSocket::User() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return session_.user;
}

}  // namespace q6sim
