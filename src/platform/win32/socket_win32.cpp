// IPv4 TCP sockets over Windows Sockets.
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include "platform/socket.h"

namespace q6::platform {
namespace {

// Every socket call here converts the portable handle through this one cast.
SOCKET Native(SocketHandle s) { return static_cast<SOCKET>(s); }

// A shutdown alone does not always end a recv or select that another thread
// is blocked in; cancelling the socket's pending operations does.
void EndBothDirections(SocketHandle s) {
  ::shutdown(Native(s), SD_BOTH);
  CancelIoEx(reinterpret_cast<HANDLE>(Native(s)), nullptr);
}

// Turns off Nagle's algorithm so small writes go out at once; a failure is ignored.
void NoDelay(SOCKET s) {
  BOOL one = TRUE;
  setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof one);
}

}  // namespace

int LastSocketError() { return WSAGetLastError(); }
bool IsWouldBlock(int error) { return error == WSAEWOULDBLOCK; }

void StartSockets() {
  WSADATA data;
  // Asks for Winsock 1.1; the result is ignored, so a failed start shows only as errors from later
  // calls. Each call must be matched by one StopSockets, as WSAStartup and WSACleanup are counted.
  WSAStartup(MAKEWORD(1, 1), &data);
}

void StopSockets() { WSACleanup(); }

bool ResolveIPv4(const char* host, uint32_t* address) {
  // A null or empty host is refused with WSAEINVAL, so LastSocketError still has a reason to
  // report.
  if (host == nullptr || *host == '\0') {
    WSASetLastError(WSAEINVAL);
    return false;
  }
  // A dotted address is taken as it is, without asking a name server.
  unsigned long dotted = inet_addr(host);
  if (dotted != INADDR_NONE) {
    *address = dotted;
    return true;
  }
  // gethostbyname blocks until the name is resolved; only its first IPv4 address is used.
  hostent* found = gethostbyname(host);
  if (found == nullptr || found->h_addrtype != AF_INET || found->h_addr_list[0] == nullptr) {
    // Sets WSAHOST_NOT_FOUND only when the lookup left no error of its own, as for a non-IPv4
    // result or an empty address list.
    if (WSAGetLastError() == 0) WSASetLastError(WSAHOST_NOT_FOUND);
    return false;
  }
  // The address stays in network byte order, the form inet_addr gives and sin_addr.s_addr expects.
  memcpy(address, found->h_addr_list[0], sizeof *address);
  return true;
}

bool ParseIPv4(const char* text, uint32_t* address) {
  if (text == nullptr) return false;
  unsigned long a = inet_addr(text);
  // inet_addr answers INADDR_NONE for a bad text and for 255.255.255.255.
  if (a == INADDR_NONE && strcmp(text, "255.255.255.255") != 0) return false;
  *address = static_cast<uint32_t>(a);
  return true;
}

SocketHandle OpenTcpSocket() {
  SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) return kInvalidSocket;
  // Child processes do not inherit the socket, so they cannot keep the connection open.
  SetHandleInformation(reinterpret_cast<HANDLE>(s), HANDLE_FLAG_INHERIT, 0);
  NoDelay(s);
  return static_cast<SocketHandle>(s);
}

int ConnectIPv4(SocketHandle s, uint32_t address, uint16_t port) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = address;
  to.sin_port = htons(port);
  // A blocking connect: 0 on success, -1 with the reason in LastSocketError.
  return ::connect(Native(s), reinterpret_cast<sockaddr*>(&to), sizeof to) == 0 ? 0 : -1;
}

namespace {

bool SetBlocking(SOCKET s, bool blocking) {
  u_long non_blocking = blocking ? 0 : 1;
  return ::ioctlsocket(s, FIONBIO, &non_blocking) == 0;
}

// Ends a connect attempt: the socket blocks again, the error (if any) stays
// in WSAGetLastError.
int EndConnect(SOCKET s, int result) {
  // ioctlsocket in SetBlocking may overwrite the error, so it is saved before and put back after.
  const int error = WSAGetLastError();
  SetBlocking(s, true);
  WSASetLastError(error);
  return result;
}

}  // namespace

// Returns 1 when connected at once, -1 on failure (both with the socket blocking again), or 0
// while pending, when the socket stays non-blocking until WaitConnected ends the attempt.
int StartConnectIPv4(SocketHandle s, uint32_t address, uint16_t port) {
  if (!SetBlocking(Native(s), false)) return -1;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = address;
  to.sin_port = htons(port);
  if (::connect(Native(s), reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) {
    return EndConnect(Native(s), 1);
  }
  if (WSAGetLastError() == WSAEWOULDBLOCK) return 0;
  return EndConnect(Native(s), -1);
}

int WaitConnected(SocketHandle s, int64_t timeout_ms) {
  fd_set writable, failed;
  FD_ZERO(&writable);
  FD_ZERO(&failed);
  FD_SET(Native(s), &writable);
  FD_SET(Native(s), &failed);
  // Here a negative timeout means a bare poll, unlike WaitReadable where it means no limit.
  if (timeout_ms < 0) timeout_ms = 0;
  timeval limit{};
  // Example: 2500 ms becomes 2 s and 500000 us.
  limit.tv_sec = static_cast<long>(timeout_ms / 1000);
  limit.tv_usec = static_cast<long>((timeout_ms % 1000) * 1000);
  // Winsock ignores select's first argument and reports a failed connect in the exception set.
  const int rc = ::select(0, nullptr, &writable, &failed, &limit);
  if (rc == SOCKET_ERROR) return EndConnect(Native(s), -1);
  // A timeout leaves the attempt open and the socket non-blocking, so the caller can wait again.
  if (rc == 0) return 0;
  int error = 0;
  int len = sizeof error;
  if (::getsockopt(Native(s), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &len) != 0) {
    return EndConnect(Native(s), -1);
  }
  if (FD_ISSET(Native(s), &failed) || error != 0) {
    // A socket in the failed set without an SO_ERROR code is reported as refused.
    WSASetLastError(error != 0 ? error : WSAECONNREFUSED);
    return EndConnect(Native(s), -1);
  }
  // Writable without an error is not enough: a socket shut down while
  // connecting reports neither.
  sockaddr_in peer{};
  int peer_len = sizeof peer;
  if (::getpeername(Native(s), reinterpret_cast<sockaddr*>(&peer), &peer_len) != 0) {
    return EndConnect(Native(s), -1);
  }
  return EndConnect(Native(s), 1);
}

// Both return the byte count or SOCKET_ERROR; RecvSome returning 0 means the peer closed its side.
int SendSome(SocketHandle s, const void* data, int length) {
  return ::send(Native(s), static_cast<const char*>(data), length, 0);
}

int RecvSome(SocketHandle s, void* data, int length) {
  return ::recv(Native(s), static_cast<char*>(data), length, 0);
}

int WaitReadable(SocketHandle s, int64_t timeout_ms) {
  if (s == kInvalidSocket) {
    WSASetLastError(WSAENOTSOCK);
    return -1;
  }
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(Native(s), &readable);
  timeval limit{};
  timeval* limit_arg = nullptr;
  // A negative timeout passes no timeval, so select waits without limit.
  if (timeout_ms >= 0) {
    limit.tv_sec = static_cast<long>(timeout_ms / 1000);
    limit.tv_usec = static_cast<long>((timeout_ms % 1000) * 1000);
    limit_arg = &limit;
  }
  int rc = ::select(0, &readable, nullptr, nullptr, limit_arg);
  if (rc == SOCKET_ERROR) return -1;
  // 1 means a recv will not block: data, an orderly close or a pending error.
  return rc == 0 ? 0 : 1;
}

int BytesReadable(SocketHandle s) {
  u_long n = 0;
  // FIONREAD gives the bytes that can be read now without blocking.
  if (::ioctlsocket(Native(s), FIONREAD, &n) != 0) return -1;
  return static_cast<int>(n);
}

bool LocalEndpoint(SocketHandle s, uint32_t* address, uint16_t* port) {
  sockaddr_in me{};
  int len = sizeof me;
  if (::getsockname(Native(s), reinterpret_cast<sockaddr*>(&me), &len) != 0) return false;
  // Either output may be null; only the ones given are written.
  if (address) *address = me.sin_addr.s_addr;
  if (port) *port = ntohs(me.sin_port);
  return true;
}

void ShutdownAndClose(SocketHandle s) {
  if (s == kInvalidSocket) return;
  EndBothDirections(s);
  ::closesocket(Native(s));
}

void ShutdownSocket(SocketHandle s) {
  if (s != kInvalidSocket) EndBothDirections(s);
}

void CloseSocket(SocketHandle s) {
  if (s != kInvalidSocket) ::closesocket(Native(s));
}

SocketHandle ListenLoopback(uint16_t port, uint16_t* bound_port, int backlog) {
  SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) return kInvalidSocket;
  // Exclusive use: on Windows SO_REUSEADDR would let another program bind the
  // same port.
  BOOL one = TRUE;
  setsockopt(s, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&one), sizeof one);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  // Bound to loopback only; port 0 lets the system choose, and bound_port then reports the chosen
  // port.
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  at.sin_port = htons(port);
  if (::bind(s, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || ::listen(s, backlog) != 0) {
    ::closesocket(s);
    return kInvalidSocket;
  }
  // If LocalEndpoint fails, bound_port is left as the caller set it.
  if (bound_port) LocalEndpoint(static_cast<SocketHandle>(s), nullptr, bound_port);
  return static_cast<SocketHandle>(s);
}

SocketHandle Accept(SocketHandle listener) {
  SOCKET s = ::accept(Native(listener), nullptr, nullptr);
  if (s == INVALID_SOCKET) return kInvalidSocket;
  // Accepted sockets get the same no-delay setting as those from OpenTcpSocket.
  NoDelay(s);
  return static_cast<SocketHandle>(s);
}

}  // namespace q6::platform
