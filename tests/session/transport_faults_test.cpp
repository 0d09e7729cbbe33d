// Servers and proxies that stop answering, answer by halves or drop the
// connection: every call returns its error text within its limit (on the
// fake clock), and nobody waits out a time-out for a connection that died.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <thread>

#include "core/reply_text.h"
#include "net/net_loopback.h"
#include "net/tr_codes.h"
#include "q6/texts.h"
#include "session/session.h"
#include "session/session_transport_context.h"
#include "session/transport_server_link.h"

namespace q6::testing {
namespace {

using namespace std::chrono_literals;

enum class Mode {
  kSilentAfterLogin,
  kPartialFrame,
  kSilentProxy,
  kTricklingProxy,
  kLogOutWhileConnecting,  // a silent proxy, and log_out from another thread
  kDropDuringWait,
  kStalledConnect,             // a server that drops connection requests
  kLogOutWhileStalledConnect,  // the same, and log_out from another thread
};

// A session over the real transport against scripted loopback peers.
//
// The fake clock moves only once the peer has made its last move (from then
// on the call can only wait for its limit) and only while the call reads
// the clock, i.e. waits in steps. Moved by real time instead, it ran out
// the limit of an earlier step (the version check) whenever the machine was
// slow to schedule the peer or the call, and a call that began its last
// wait late found the clock stopped short of its limit.
class FaultRig {
 public:
  FaultRig() {
    session.user_id.Set("A123456789");
    session.server.address = "127.0.0.1";
    session.server.port = server.Port();
    session.version_text.Set("10010");
    transport.Timings().wait_step_ms = 5;
    transport.Timings().proxy_quiet_ms = 50;
  }
  ~FaultRig() {
    stop_ = true;
    session_.LogOut();
    if (script_.joinable()) script_.join();
  }

  // Answers the version check and the login as the real server would.
  void AnswerHandshake(int frames) {
    for (int i = 0; i < frames; ++i) {
      ServerFrame f;
      if (!server.ReadFrame(&f)) return;
      if (f.tr_code == net::kTrVersionCheck) server.Reply(f.tr_code, f.handle, std::string(8, '\0') + "20991231");
      if (f.tr_code == net::kTrLogin) server.Reply(f.tr_code, f.handle, std::string(80, 'x'));
    }
  }

  // Runs `call`, moving the fake clock a second at a time while it waits
  // (when `advance`, see the class comment); returns its text and how far
  // the clock had to move. A call that has not ended after a minute of real
  // time (a hang, whatever the machine's load) is ended with log_out.
  std::pair<std::string, uint64_t> WithinLimit(const std::function<std::string()>& call,
                                               bool advance) {
    auto result = std::async(std::launch::async, [this, call] {
      std::string text = call();
      called_ = true;
      return text;
    });
    const auto give_up = std::chrono::steady_clock::now() + 60s;
    uint64_t moved = 0;
    uint64_t reads = clock.Reads();
    while (result.wait_for(2ms) != std::future_status::ready) {
      if (std::chrono::steady_clock::now() > give_up) {
        ADD_FAILURE() << "still waiting after the clock moved " << moved << " ms";
        stop_ = true;
        session_.LogOut();
        break;
      }
      // Two reads: the call has come round its wait loop since the last move.
      if (!advance || !last_move_ || moved > 40'000 || clock.Reads() - reads < 2) continue;
      clock.Advance(1000);
      moved += 1000;
      reads = clock.Reads();
    }
    return {result.get(), moved};
  }

  // The text the mode's call returned; fails the test when the clock had to
  // move further than limit_ms (0: not at all).
  std::string Run(Mode mode, uint64_t limit_ms) {
    std::function<std::string()> call = [this] {
      char password[] = "pass1234";
      return session_.ConnectAndLogIn(password);
    };
    switch (mode) {
      case Mode::kSilentAfterLogin:
        script_ = std::thread([this] {
          server.Accept();
          AnswerHandshake(2);
          ServerFrame f;
          if (server.ReadFrame(&f)) last_move_ = true;  // the accounts query, never answered
        });
        break;
      case Mode::kPartialFrame:
        script_ = std::thread([this] {
          server.Accept();
          ServerFrame f;
          if (!server.ReadFrame(&f)) return;
          auto frame = ReplyFrame(f.tr_code, f.handle, std::string(8, '\0') + "20991231");
          server.SendBytes(std::string(frame.begin(), frame.begin() + 30));
          last_move_ = true;
        });
        break;
      case Mode::kSilentProxy:
      case Mode::kTricklingProxy:
      case Mode::kLogOutWhileConnecting:
        session.server.proxy_address = "127.0.0.1";
        session.server.proxy_port = proxy_.Port();
        // A trickle must not end by a pause in it: on a busy machine the
        // peer may be held up longer than any short quiet time.
        if (mode == Mode::kTricklingProxy) transport.Timings().proxy_quiet_ms = 60'000;
        script_ = std::thread([this, mode] {
          proxy_.Accept();
          char request[512];
          platform::RecvSome(proxy_.Client(), request, sizeof request);
          if (mode == Mode::kSilentProxy) {
            last_move_ = true;
            return;
          }
          if (mode == Mode::kLogOutWhileConnecting) {
            session_.LogOut();
            return;
          }
          proxy_.SendBytes("HTTP/1.0 200 OK\r\nX-Slow: ");
          last_move_ = true;
          while (!stop_ && proxy_.SendBytes("a")) std::this_thread::sleep_for(10ms);
        });
        break;
      case Mode::kStalledConnect:
      case Mode::kLogOutWhileStalledConnect:
        full_.emplace();
        if (!full_->Stalls()) {
          ADD_FAILURE() << "a connect to a full listener does not stall here";
          return "";
        }
        session.server.port = full_->Port();
        last_move_ = true;  // nothing answers at all
        if (mode == Mode::kLogOutWhileStalledConnect) {
          // Until the call returns: a log_out before the connect begins
          // does not end it.
          script_ = std::thread([this] {
            while (!stop_ && !called_) {
              session_.LogOut();
              std::this_thread::sleep_for(5ms);
            }
          });
        }
        break;
      case Mode::kDropDuringWait:
        script_ = std::thread([this] {
          server.Accept();
          AnswerHandshake(2);
          ServerFrame f;
          if (!server.ReadFrame(&f)) return;
          server.Reply(f.tr_code, f.handle, "0001" + std::string(65, 'S'));
          // The request the caller waits for arrives; the server drops.
          if (server.ReadFrame(&f)) server.CloseClient();
        });
        if (call().rfind(text::kInitSucceeded, 0) != 0) {
          ADD_FAILURE() << "no session: " << session.socket_error.Get();
          return "";
        }
        call = [this] {
          const uint32_t h = transport.SendText("fo_order_qry", "ask", net::kTrFoOrderQuery).handle;
          return transport.WaitReply("fo_order_qry", h);
        };
        break;
    }
    auto [text, moved] = WithinLimit(call, limit_ms > 0);
    // The clock moves on while the call notices its limit passed: allow a
    // few steps (a call without a limit runs the clock to 40 s and fails).
    EXPECT_LE(moved, limit_ms == 0 ? 0 : limit_ms + 5'000);
    return text;
  }

 private:

  CountingClock clock;
  OperationLog log{clock, [](const char*) {}};
  SessionState session;
  LoopbackServer server;
  LoopbackServer proxy_;
  std::optional<FullListener> full_;  // only for the stalled connects
  net::Transport transport{session::TransportContextOf(session), log, clock};
  session::TransportServerLink link_{transport};
  session::Session session_{session, link_, clock, log};
  std::thread script_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> called_{false};
  std::atomic<bool> last_move_{false};  // the peer is done: only the limit is left
};

TEST(TransportFaults, EveryCallEndsWithinItsLimit) {
  const std::string timeout = "Error: SERVER TIME-OUT @ ";
  const std::string proxy_failed = "Proxy Connect failed due to result = 0, err = 0\r\n";
  struct Case {
    Mode mode;
    std::string expected;  // the whole text, or (for a drop) its start and end
    uint64_t limit_ms;     // how far the fake clock may have to move
  } cases[] = {
      {Mode::kSilentAfterLogin,
       timeout + "TR100135_QuerySignedAccounts" + text::kAccountsFailedSuffix, 30'000},
      {Mode::kPartialFrame, timeout + "check_version", 30'000},
      {Mode::kSilentProxy, proxy_failed, 30'000},
      {Mode::kTricklingProxy, proxy_failed, 30'000},
      // The figures are the platform's: Windows reports the cancelled wait.
      {Mode::kLogOutWhileConnecting, "Proxy Connect failed due to result = |\r\n", 0},
      // Woken at once, and told as a failure.
      {Mode::kDropDuringWait, "Error: socket(|) @ fo_order_qry connection lost.\r\n", 0},
      {Mode::kStalledConnect, "Error: socket connect time-out after 30000 ms @ init_socket",
       30'000},
      {Mode::kLogOutWhileStalledConnect, text::kNetConnectCancelled, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    const std::string text = FaultRig().Run(c.mode, c.limit_ms);
    const size_t cut = c.expected.find('|');
    if (cut == std::string::npos) {
      EXPECT_EQ(text, c.expected);
    } else {
      EXPECT_EQ(text.rfind(c.expected.substr(0, cut), 0), 0u) << text;
      EXPECT_NE(text.find(c.expected.substr(cut + 1)), std::string::npos) << text;
    }
  }
}

}  // namespace
}  // namespace q6::testing
