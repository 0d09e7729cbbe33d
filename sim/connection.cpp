/*
 * Wraps one accepted socket together with the session state the server shows for it. mutex_ guards
 * the socket handle and the session. send_mutex_ keeps whole sends from interleaving. Reads go
 * through receive_socket_ without a lock. Close takes send_mutex_ before mutex_, the same order as
 * SendAll, and runs again from the destructor.
 */
#include "sim/connection.h"

#include <algorithm>

namespace q6sim {

namespace platform = q6::platform;

Connection::Connection(int id, platform::SocketHandle socket, std::string peer)
    : id_(id), peer_(std::move(peer)), socket_(socket), receive_socket_(socket) {
  session_.connection = id;
  session_.peer = peer_;
}

Connection::~Connection() { Close(); }

// Reads in chunks of at most 1 MiB so the count fits the int that RecvSome takes. Returns false on
// end of stream or error, leaving the partial bytes in the buffer.
bool Connection::ReceiveExact(char* buffer, size_t n) {
  size_t got = 0;
  while (got < n) {
    int r = platform::RecvSome(receive_socket_, buffer + got, static_cast<int>(std::min<size_t>(n - got, 1 << 20)));
    if (r <= 0) return false;
    got += static_cast<size_t>(r);
  }
  return true;
}

int Connection::ReceiveSome(char* buffer, size_t n) {
  return platform::RecvSome(receive_socket_, buffer, static_cast<int>(n));
}

// send_mutex_ is held for the whole loop so two callers' frames cannot interleave on the wire. The
// handle is copied under mutex_ and that lock released, so Snapshot and Publish are not blocked
// while bytes go out.
bool Connection::SendAll(std::string_view bytes) {
  std::lock_guard<std::mutex> sending(send_mutex_);
  platform::SocketHandle socket;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    socket = socket_;
  }
  if (socket == platform::kInvalidSocket) return false;
  while (!bytes.empty()) {
    int n = platform::SendSome(socket, bytes.data(), static_cast<int>(std::min<size_t>(bytes.size(), 1 << 20)));
    // A zero or negative count from SendSome stops the send and reports failure; any bytes already
    // sent stay sent.
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Only shuts the socket down, keeping the handle. This can wake a blocked receive without racing a
// close.
void Connection::Shutdown() {
  std::lock_guard<std::mutex> lock(mutex_);
  platform::ShutdownSocket(socket_);
}

// Because send_mutex_ is taken first, Close waits for an in-progress send to finish before the
// handle is closed and marked invalid.
void Connection::Close() {
  std::lock_guard<std::mutex> sending(send_mutex_);
  std::lock_guard<std::mutex> lock(mutex_);
  platform::ShutdownAndClose(socket_);
  socket_ = platform::kInvalidSocket;
  receive_socket_ = platform::kInvalidSocket;
}

// Returns a copy taken under the lock, so callers read a consistent session while another thread
// publishes.
Session Connection::Snapshot() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return session_;
}

void Connection::Publish(const Session& session) {
  std::lock_guard<std::mutex> lock(mutex_);
  session_ = session;
}

std::string Connection::User() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return session_.user;
}

}  // namespace q6sim
