// log_out ends a proxy exchange and a handshake read that wait in steps,
// also when it lands between two steps: there a shut socket does not wake
// the next wait on every platform (Windows ends a wait only by cancelling
// the one under way). The clock stands still, so nothing but the shut
// connection can end these calls.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include "net_loopback.h"
#include "q6/texts.h"

namespace q6::testing {
namespace {

using namespace std::chrono_literals;

// Runs `between` on the `look`-th look at the clock once armed: the caller
// is then between two wait steps, not inside one.
class SteppingClock : public FakeClock {
 public:
  uint64_t TickCount64() override {
    if (looks_left_.load() > 0 && looks_left_.fetch_sub(1) == 1 && between_) between_();
    return FakeClock::TickCount64();
  }
  void Arm(std::function<void()> between, int look = 1) {
    between_ = std::move(between);
    looks_left_ = look;
  }

 private:
  std::function<void()> between_;
  std::atomic<int> looks_left_{0};
};

class TransportWakeTest : public ::testing::Test {
 protected:
  TransportWakeTest() { AimAtLoopback(state, server, transport); }

  // The call's result, or a failure when it has not ended within a minute
  // (it then hangs the test: nothing else can end it).
  template <typename T>
  T Ended(std::future<T>& call) {
    if (call.wait_for(60s) != std::future_status::ready) ADD_FAILURE() << "the call did not end";
    return call.get();
  }

  SteppingClock clock;
  OperationLog log{clock};
  TransportState state;
  LoopbackServer server;
  LoopbackServer proxy;
  net::Transport transport{state.Context(), log, clock};
};

TEST_F(TransportWakeTest, DisconnectBetweenStepsEndsAProxyExchange) {
  state.server.proxy_address = "127.0.0.1";
  state.server.proxy_port = proxy.Port();
  std::thread silent_proxy([this] {
    proxy.Accept();
    char request[512];
    platform::RecvSome(proxy.Client(), request, sizeof request);
    // The request is out: the next look at the clock is between two steps
    // of the wait for the answer.
    clock.Arm([this] { transport.Disconnect(); });
  });
  auto connect = std::async(std::launch::async, [this] { return transport.Connect(); });
  EXPECT_EQ(Ended(connect), -1);
  EXPECT_EQ(state.socket_error.Get().rfind("Proxy Connect failed due to result = ", 0), 0u)
      << state.socket_error.Get();
  silent_proxy.join();
}

TEST_F(TransportWakeTest, DisconnectBetweenStepsEndsAHandshakeRead) {
  ASSERT_EQ(transport.Connect(), 0) << state.socket_error.Get();
  server.Accept();
  // The read looks at the clock for its deadline, then before each wait
  // step: the third look comes after a first step that found nothing.
  clock.Arm([this] { transport.Disconnect(); }, 3);
  auto read = std::async(std::launch::async, [this] {
    bool failed = false;
    transport.ReadReply("test", 30000, &failed);
    return failed;
  });
  EXPECT_TRUE(Ended(read));
  // The read's own connection was shut, not one it never held.
  EXPECT_NE(state.socket_error.Get().find("connection lost"), std::string::npos) << state.socket_error.Get();
}

}  // namespace
}  // namespace q6::testing
