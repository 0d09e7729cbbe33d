// IPv4 TCP sockets. Addresses are kept in network byte order, as the socket
// layer reports them. Every call that fails leaves its number in
// LastSocketError() (WSAGetLastError on Windows, errno on Linux).
#pragma once

#include <cstdint>

namespace q6::platform {

using SocketHandle = int64_t;
inline constexpr SocketHandle kInvalidSocket = -1;  // all bits set

// The error number of the last failed socket call on this thread.
int LastSocketError();
// True when the error number means "try again" (WSAEWOULDBLOCK, EAGAIN).
bool IsWouldBlock(int error);
// Starts the socket layer (WSAStartup 1.1 on Windows; nothing on Linux).
void StartSockets();
// Undoes StartSockets when the library is unloaded (WSACleanup).
void StopSockets();

// Resolves a host name or dotted address to its first IPv4 address.
bool ResolveIPv4(const char* host, uint32_t* address);
// Parses a dotted IPv4 address without resolving (inet_addr).
bool ParseIPv4(const char* text, uint32_t* address);

SocketHandle OpenTcpSocket();
// A blocking connect without a limit of its own: 0 on success, -1 on
// failure. For tools and tests that reach a server of their own on loopback;
// the component connects with the two calls below, which never wait longer
// than asked.
int ConnectIPv4(SocketHandle s, uint32_t address, uint16_t port);
// A connect in two halves, so that the caller can wait in steps, look at its
// own clock between them and give up. StartConnectIPv4 begins the connect
// without waiting for it: 1 connected at once, 0 under way, -1 failed. While
// it is under way the socket does not block.
int StartConnectIPv4(SocketHandle s, uint32_t address, uint16_t port);
// Waits at most timeout_ms (>= 0) for the connect StartConnectIPv4 began: 1
// connected (the socket blocks again), 0 still under way, -1 failed. On
// Linux a socket shut down meanwhile (ShutdownSocket) fails at once; Windows
// does not wake a wait for a connect that way, so a caller that may be told
// to give up waits in short steps and looks between them.
int WaitConnected(SocketHandle s, int64_t timeout_ms);
// Bytes sent or received (0 from Recv: the peer closed), -1 on failure.
int SendSome(SocketHandle s, const void* data, int length);
int RecvSome(SocketHandle s, void* data, int length);
// Waits until readable: 1 readable, 0 time-out, -1 failure. timeout_ms -1
// waits without limit.
int WaitReadable(SocketHandle s, int64_t timeout_ms);
// Bytes ready to read without blocking (FIONREAD); -1 on failure.
int BytesReadable(SocketHandle s);
// Local end of a connected socket; false on failure.
bool LocalEndpoint(SocketHandle s, uint32_t* address, uint16_t* port);
// Ends both directions so that a thread blocked in Recv on this socket
// returns, then closes it. Safe on kInvalidSocket.
void ShutdownAndClose(SocketHandle s);
// Ends both directions without closing, so that another thread blocked in
// Recv on this socket returns while the socket's owner still holds the handle
// (closing it from the other thread would let the number be reused under the
// owner). The owner closes it later with ShutdownAndClose. Safe on
// kInvalidSocket.
void ShutdownSocket(SocketHandle s);

// Closes without shutting down first (after ShutdownSocket, so that the
// handle cannot be reused while another thread may still use it). Safe on
// kInvalidSocket.
void CloseSocket(SocketHandle s);

// For test servers on loopback: listens on 127.0.0.1:port (0: any free
// port) and reports the port bound. kInvalidSocket on failure. A backlog of
// 0 makes a listener whose queue is full after one unaccepted connection
// (further connects then stall, as with a server that drops them).
SocketHandle ListenLoopback(uint16_t port, uint16_t* bound_port, int backlog = 64);
SocketHandle Accept(SocketHandle listener);

}  // namespace q6::platform
