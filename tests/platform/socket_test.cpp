// The connect in two halves: it ends connected, refused, or still under way
// when the wait is up, never later than asked.
#include <gtest/gtest.h>

#include <vector>

#include "platform/socket.h"

namespace q6::platform {
namespace {

uint32_t Loopback() {
  uint32_t address = 0;
  ParseIPv4("127.0.0.1", &address);
  return address;
}

// 1 connected, 0 still under way after wait_ms, -1 failed.
int ConnectFor(SocketHandle s, uint16_t port, int64_t wait_ms) {
  const int started = StartConnectIPv4(s, Loopback(), port);
  return started != 0 ? started : WaitConnected(s, wait_ms);
}

TEST(TimedConnect, EndsConnectedRefusedOrUnderWay) {
  uint16_t port = 0;
  const SocketHandle listener = ListenLoopback(0, &port, 0);
  ASSERT_NE(listener, kInvalidSocket);

  // Connected: the socket blocks again and carries data.
  const SocketHandle first = OpenTcpSocket();
  ASSERT_EQ(ConnectFor(first, port, 5000), 1);
  EXPECT_EQ(SendSome(first, "x", 1), 1);

  // The listener's queue is full now (nothing accepts): further connects
  // stay under way; on Linux a shut-down socket gives up at once (Windows
  // waits out the step, see socket.h).
  std::vector<SocketHandle> waiting;
  int state = 1;
  for (int i = 0; i < 8 && state == 1; ++i) {
    waiting.push_back(OpenTcpSocket());
    state = ConnectFor(waiting.back(), port, 200);
  }
  EXPECT_EQ(state, 0) << "a connect to a full listener never stalled";
#ifndef _WIN32
  if (state == 0) {
    ShutdownSocket(waiting.back());
    EXPECT_EQ(WaitConnected(waiting.back(), 2000), -1);
  }
#endif

  // Refused: nobody listens on the port any more.
  ShutdownAndClose(listener);
  const SocketHandle refused = OpenTcpSocket();
  EXPECT_EQ(ConnectFor(refused, port, 5000), -1);

  for (SocketHandle s : waiting) ShutdownAndClose(s);
  ShutdownAndClose(first);
  ShutdownAndClose(refused);
}

}  // namespace
}  // namespace q6::platform
