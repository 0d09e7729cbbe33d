/*
 * Wraps POSIX IPv4 TCP sockets: name resolution, blocking and non-blocking connects, send and
 * receive, readiness polling and a loopback listener. Failures leave their reason in errno, which
 * LastSocketError returns. Addresses travel in network byte order and ports in host order. A
 * non-blocking connect is StartConnectIPv4, then WaitConnected until it returns 1 or -1; each
 * restores blocking mode once the attempt ends.
 */
#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "platform/socket.h"

namespace q6::platform {

int LastSocketError() { return errno; }
bool IsWouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK; }
// POSIX sockets need no start-up or shutdown step.
void StartSockets() {}
void StopSockets() {}

bool ResolveIPv4(const char* host, uint32_t* address) {
  // A null or empty host fails with EINVAL before reaching getaddrinfo.
  if (host == nullptr || *host == '\0') {
    errno = EINVAL;
    return false;
  }
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  int rc = getaddrinfo(host, nullptr, &hints, &found);
  if (rc != 0 || found == nullptr) {
    // getaddrinfo's own codes are not errno values: only EAI_SYSTEM keeps errno as set, and every
    // other failure becomes EHOSTUNREACH.
    errno = rc == EAI_SYSTEM ? errno : EHOSTUNREACH;
    return false;
  }
  *address = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
  freeaddrinfo(found);
  return true;
}

bool ParseIPv4(const char* text, uint32_t* address) {
  in_addr a;
  // inet_aton also accepts short forms such as "127.1".
  if (text == nullptr || inet_aton(text, &a) == 0) return false;
  *address = a.s_addr;
  return true;
}

SocketHandle OpenTcpSocket() {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
  if (fd < 0) return kInvalidSocket;
  int one = 1;
  // TCP_NODELAY sends small writes at once instead of holding them to join later ones; a failure
  // to set it is ignored.
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return fd;
}

int ConnectIPv4(SocketHandle s, uint32_t address, uint16_t port) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = address;
  to.sin_port = htons(port);
  int rc;
  do {
    rc = ::connect(static_cast<int>(s), reinterpret_cast<sockaddr*>(&to), sizeof to);
  } while (rc != 0 && errno == EINTR);
  return rc == 0 ? 0 : -1;
}

namespace {

bool SetBlocking(int fd, bool blocking) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0) return false;
  const int wanted = blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK;
  // The second fcntl is skipped when the mode is already the one wanted.
  return wanted == flags || ::fcntl(fd, F_SETFL, wanted) == 0;
}

// Ends a connect attempt: the socket blocks again, the error (if any) stays
// in errno.
int EndConnect(int fd, int result) {
  // Saved because the fcntl calls in SetBlocking can overwrite errno.
  const int error = errno;
  SetBlocking(fd, true);
  errno = error;
  return result;
}

}  // namespace

int StartConnectIPv4(SocketHandle s, uint32_t address, uint16_t port) {
  const int fd = static_cast<int>(s);
  if (!SetBlocking(fd, false)) return -1;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = address;
  to.sin_port = htons(port);
  // Returns 1 when connected at once, 0 while pending with the socket left non-blocking, and -1 on
  // failure.
  if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) return EndConnect(fd, 1);
  // Interrupted, a non-blocking connect goes on by itself.
  if (errno == EINPROGRESS || errno == EINTR) return 0;
  return EndConnect(fd, -1);
}

int WaitConnected(SocketHandle s, int64_t timeout_ms) {
  const int fd = static_cast<int>(s);
  pollfd p{fd, POLLOUT, 0};
  // A negative timeout becomes 0, a single check that does not wait, unlike WaitReadable, which
  // waits without limit; 0 means still connecting, with the socket still non-blocking.
  const int rc = ::poll(&p, 1, static_cast<int>(timeout_ms < 0 ? 0 : timeout_ms));
  if (rc < 0) return errno == EINTR ? 0 : EndConnect(fd, -1);
  if (rc == 0) return 0;
  // POLLNVAL means the descriptor is not open, so there is no mode left to restore.
  if (p.revents & POLLNVAL) {
    errno = EBADF;
    return -1;
  }
  int error = 0;
  socklen_t len = sizeof error;
  // Once the socket is writable, SO_ERROR holds the outcome of the connect; a nonzero value is the
  // reason it failed.
  if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0) return EndConnect(fd, -1);
  if (error != 0) {
    errno = error;
    return EndConnect(fd, -1);
  }
  // Writable without an error is not enough: a socket shut down while
  // connecting reports neither.
  sockaddr_in peer{};
  socklen_t peer_len = sizeof peer;
  if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peer_len) != 0) {
    return EndConnect(fd, -1);
  }
  return EndConnect(fd, 1);
}

int SendSome(SocketHandle s, const void* data, int length) {
  ssize_t n;
  do {
    // MSG_NOSIGNAL makes a send to a closed peer fail with EPIPE instead of raising SIGPIPE; the
    // count sent may be less than length.
    n = ::send(static_cast<int>(s), data, static_cast<size_t>(length), MSG_NOSIGNAL);
  } while (n < 0 && errno == EINTR);
  return static_cast<int>(n);
}

int RecvSome(SocketHandle s, void* data, int length) {
  ssize_t n;
  do {
    // 0 means the peer closed its side; -1 leaves the reason in errno.
    n = ::recv(static_cast<int>(s), data, static_cast<size_t>(length), 0);
  } while (n < 0 && errno == EINTR);
  return static_cast<int>(n);
}

int WaitReadable(SocketHandle s, int64_t timeout_ms) {
  // Returns 1 when readable, 0 on timeout and -1 on error; a negative timeout waits without limit.
  if (s == kInvalidSocket) {
    errno = EBADF;
    return -1;
  }
  pollfd p{static_cast<int>(s), POLLIN, 0};
  int timeout = timeout_ms < 0 ? -1 : static_cast<int>(timeout_ms);
  int rc;
  do {
    rc = ::poll(&p, 1, timeout);
  } while (rc < 0 && errno == EINTR);
  if (rc < 0) return -1;
  if (rc == 0) return 0;
  if (p.revents & POLLNVAL) {
    errno = EBADF;
    return -1;
  }
  return 1;
}

int BytesReadable(SocketHandle s) {
  int n = 0;
  // FIONREAD reports the bytes already queued for reading without removing them.
  if (::ioctl(static_cast<int>(s), FIONREAD, &n) != 0) return -1;
  return n;
}

bool LocalEndpoint(SocketHandle s, uint32_t* address, uint16_t* port) {
  sockaddr_in me{};
  socklen_t len = sizeof me;
  if (::getsockname(static_cast<int>(s), reinterpret_cast<sockaddr*>(&me), &len) != 0) return false;
  if (address) *address = me.sin_addr.s_addr;
  // The port is turned into host order; the address stays in network order.
  if (port) *port = ntohs(me.sin_port);
  return true;
}

void ShutdownAndClose(SocketHandle s) {
  if (s == kInvalidSocket) return;
  ::shutdown(static_cast<int>(s), SHUT_RDWR);
  ::close(static_cast<int>(s));
}

void ShutdownSocket(SocketHandle s) {
  if (s == kInvalidSocket) return;
  ::shutdown(static_cast<int>(s), SHUT_RDWR);
}

void CloseSocket(SocketHandle s) {
  if (s != kInvalidSocket) ::close(static_cast<int>(s));
}

SocketHandle ListenLoopback(uint16_t port, uint16_t* bound_port, int backlog) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return kInvalidSocket;
  int one = 1;
  // SO_REUSEADDR lets the port be bound again while earlier connections on it are still in
  // TIME_WAIT.
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  at.sin_port = htons(port);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || ::listen(fd, backlog) != 0) {
    ::close(fd);
    return kInvalidSocket;
  }
  if (bound_port) LocalEndpoint(fd, nullptr, bound_port);
  return fd;
}

SocketHandle Accept(SocketHandle listener) {
  int fd;
  do {
    // accept4 sets close-on-exec on the new socket in the same call, and a signal during the wait
    // restarts it.
    fd = ::accept4(static_cast<int>(listener), nullptr, nullptr, SOCK_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return kInvalidSocket;
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return fd;
}

}  // namespace q6::platform
