// The session against a scripted connection: handshake results, report
// registration, log-out, keep-alives and reconnection.
#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "q6/texts.h"
#include "session/handshake_bodies.h"
#include "session/session.h"
#include "support/fake_clock.h"

namespace q6::session {
namespace {

// Stands in for the server connection. Each call is logged into events under mutex_, and each
// ReadReply pops the next scripted reply; once the script runs out, it returns a failed time-out.
// Close and StopReceiver clear kConnected as the real link would. state must be set before any
// call.
class FakeServerLink : public ServerLink {
 public:
  int Open() override {
    std::lock_guard<std::mutex> lock(mutex_);
    events.push_back("open");
    ++opens;
    // On failure it sets this text, which ConnectAndLogIn returns unchanged.
    if (!open_ok) state->socket_error.Set("socket connect error : 111 @ init_socket");
    return open_ok ? 0 : -1;
  }
  void Close() override {
    std::lock_guard<std::mutex> lock(mutex_);
    events.push_back("close");
    state->flags.Clear(kConnected);
    closed = true;
    closed_cv.notify_all();
  }
  uint32_t SendText(const char* caller, std::string_view body, uint32_t tr) override {
    std::lock_guard<std::mutex> lock(mutex_);
    callers.push_back(caller != nullptr ? caller : "(none)");
    events.push_back("send " + std::to_string(tr) + " " + std::string(body));
    // 7 acts as the request handle; 0 means the send failed.
    return send_ok ? 7 : 0;
  }
  int SendRegistration(const char*, std::string_view body) override {
    std::lock_guard<std::mutex> lock(mutex_);
    // Only the flag and count are logged, for example "Y002".
    events.push_back("register " + std::string(body.substr(0, 4)));
    return 0;
  }
  Reply ReadReply(const char*, int64_t) override {
    std::unique_lock<std::mutex> lock(mutex_);
    // In hold mode the read announces itself, then blocks until Close sets closed. This lets a
    // test log out while a reconnection is still waiting for its login reply.
    if (hold_reads_until_close) {
      reading = true;
      read_started.notify_all();
      closed_cv.wait(lock, [this] { return closed; });
    }
    Reply r{"Error: SERVER TIME-OUT @ test", "", true};
    if (!replies.empty()) {
      r = replies.front();
      replies.pop_front();
    }
    if (r.failed) state->socket_error.Set(r.text);  // as the transport reports it
    return r;
  }
  // The accounts list is read here, not from the reply queue. A negative direct_result is returned
  // as is.
  int ReadFrameDirect(const char*, std::string* body) override {
    if (direct_result < 0) return direct_result;
    *body = accounts_body;
    return 0;
  }
  // Gives the bytes 7F 00 00 01 in memory on a little-endian host, which the signed-accounts body
  // prints as 127.0.0.1.
  uint32_t LocalAddress() override { return 0x0100007F; }
  void ForgetLocalAddress() override { events.push_back("forget address"); }
  void StartReceiver() override { events.push_back("receiver"); }
  void StopReceiver() override {
    std::lock_guard<std::mutex> lock(mutex_);
    events.push_back("stop receiver");
    state->flags.Clear(kConnected);
  }
  int LastError() override { return 32; }

  SessionState* state = nullptr;
  std::mutex mutex_;
  std::vector<std::string> events;
  std::vector<std::string> callers;  // the name each text request went by
  std::deque<Reply> replies;
  std::string accounts_body;
  int direct_result = 0;
  bool open_ok = true, send_ok = true;
  int opens = 0;
  // Reads wait until the connection is closed (a server that is slow to answer).
  bool hold_reads_until_close = false, reading = false, closed = false;
  std::condition_variable read_started, closed_cv;
};

// Builds a 65-byte account record in which the branch and account are NUL-padded to 7 bytes. Both
// must be at most 7 bytes long.
std::string Record(char market, const std::string& branch, const std::string& account) {
  std::string r(65, ' ');
  r.replace(0, 10, "A123456789");
  r[10] = market;
  r.replace(11, 7, std::string(branch).append(7 - branch.size(), '\0'));
  r.replace(18, 7, std::string(account).append(7 - account.size(), '\0'));
  return r;
}

class SessionTest : public ::testing::Test {
 public:
  // A session over a scripted connection.
  struct Rig {
    // The two callbacks only count calls, into stops and replays. The default accounts body holds
    // two records.
    Rig() : session(state, connection, clock, log, {[this] { ++stops; }, [this] { ++replays; }}) {
      connection.state = &state;
      state.user_id.Set("A123456789");
      state.version_text.Set("10010");
      connection.accounts_body = "0002" + Record('S', "9A95", "1234567") + Record('F', "F000000", "7654321");
    }
    // First comes the version-check reply, whose second field carries the expiry digits at offset
    // 8. Then comes the login reply, with flag '1' at byte 75.
    void ScriptGoodHandshake() {
      connection.replies.push_back({"", std::string(8, '\0') + "20261231"});
      connection.replies.push_back({std::string(75, 'x') + "1", ""});
    }

    testing::FakeClock clock;
    OperationLog log{clock, [](const char*) {}};
    SessionState state;
    FakeServerLink connection;
    int stops = 0, replays = 0;
    // Declared last so that state, connection, clock and log exist before the session is built
    // from them.
    Session session;
  };

 protected:
  void ScriptGoodHandshake() { rig_.ScriptGoodHandshake(); }

  Rig rig_;
  testing::FakeClock& clock_ = rig_.clock;
  SessionState& state_ = rig_.state;
  FakeServerLink& connection_ = rig_.connection;
  int& stops_ = rig_.stops;
  int& replays_ = rig_.replays;
  Session& session_ = rig_.session;
};

TEST_F(SessionTest, HandshakeLogsInAndFetchesAccounts) {
  ScriptGoodHandshake();
  char password[16] = "abc";
  // ConnectAndLogIn overwrites the password with 0xFF only up to its terminator, so the 'z' past
  // it survives.
  password[4] = 'z';  // past the terminator: must stay
  std::string result = session_.ConnectAndLogIn(password);
  EXPECT_EQ(result.rfind(text::kInitSucceededWithNotice, 0), 0u);
  EXPECT_NE(state_.expiry_notice.Get().find("2026/12/31"), std::string::npos);
  EXPECT_EQ(std::string(password, 5), std::string("\xFF\xFF\xFF\0z", 5));
  EXPECT_TRUE(state_.flags.Test(kConnected | kInitialized));
  EXPECT_TRUE(state_.flags.Test(kLoggedIn));
  EXPECT_EQ(state_.login_flag.Get(), "1");
  EXPECT_EQ(state_.accounts.Size(), 2u);
  // Event 0 is "open". Each event then shows the request code followed by the body from
  // HandshakeBodies; the receiver starts only once the accounts are in.
  EXPECT_EQ(connection_.events[1], "send 100138   Q6   10010A123456789");
  EXPECT_EQ(connection_.events[2], "send 20000 A123456789abc             V");
  EXPECT_EQ(connection_.events[3], "send 100135 A123456789 127.0.0.1      ");
  EXPECT_EQ(connection_.events.back(), "receiver");
  session_.LogOut();
}

// In each failure, the scripted step's text is returned, kInitialized stays clear, and every case
// that got as far as opening ends with a close.
TEST(SessionHandshake, FailureTexts) {
  struct Case {
    const char* name;
    std::function<void(SessionTest::Rig&)> script;
    std::string expected;
  } cases[] = {
      {"connect", [](SessionTest::Rig& r) { r.connection.open_ok = false; },
       "socket connect error : 111 @ init_socket"},
      {"version", [](SessionTest::Rig& r) { r.connection.replies.push_back({"Error: old", ""}); },
       text::kVersionRefused},
      {"login",
       [](SessionTest::Rig& r) {
         // The empty version reply passes, and the login refusal text is returned unchanged.
         r.connection.replies.push_back({"", ""});
         r.connection.replies.push_back({"ERROR password", ""});
       },
       "ERROR password"},
      {"no accounts",
       [](SessionTest::Rig& r) {
         r.ScriptGoodHandshake();
         // An accounts body of "0000" fails with the suffix alone.
         r.connection.accounts_body = "0000";
       },
       text::kAccountsFailedSuffix},
      {"read failed",
       [](SessionTest::Rig& r) {
         r.ScriptGoodHandshake();
         // The read error code is written before the suffix: "error code - -3".
         r.connection.direct_result = -3;
       },
       "error code - -3" + std::string(text::kAccountsFailedSuffix)},
  };
  for (const Case& c : cases) {
    // A fresh rig for each case keeps scripts and events from leaking between cases.
    SessionTest::Rig rig;
    c.script(rig);
    char password[] = "pw";
    EXPECT_EQ(rig.session.ConnectAndLogIn(password), c.expected) << c.name;
    EXPECT_FALSE(rig.state.flags.Test(kInitialized)) << c.name;
    // A failed open never connected, so no close is expected.
    if (std::string(c.name) != "connect") {
      EXPECT_EQ(rig.connection.events.back(), "close") << c.name;
    }
  }
}

TEST_F(SessionTest, RegistrationWaitsForTheCertificate) {
  // With no_unsolicited at 0, logging in sends no registration until the certificate is verified.
  state_.no_unsolicited = 0;
  ScriptGoodHandshake();
  char password[] = "pw";
  session_.ConnectAndLogIn(password);
  for (const std::string& e : connection_.events) EXPECT_NE(e.rfind("register", 0), 0u) << e;
  state_.flags.Set(kCertVerified);
  session_.OnCertificateVerified();
  EXPECT_EQ(state_.reports_registered, 1);
  std::vector<std::string> tail(connection_.events.end() - 2, connection_.events.end());
  // Y001 registers the id, and Y002 registers the two accounts from the handshake.
  EXPECT_EQ(tail, (std::vector<std::string>{"register Y001", "register Y002"}));
  session_.OnCertificateVerified();  // once registered, a new verification registers again
  EXPECT_EQ(connection_.events.back(), "register Y002");
  session_.LogOut();
}

TEST_F(SessionTest, DoRegisterChecksTheSession) {
  // DoRegister returns -1 until both kInitialized and kCertVerified are set.
  EXPECT_EQ(session_.DoRegister(1), -1);
  state_.flags.Set(kInitialized);
  EXPECT_EQ(session_.DoRegister(1), -1);
  state_.flags.Set(kCertVerified);
  size_t before = connection_.events.size();
  // Asking for 2 returns 0 and sends nothing.
  EXPECT_EQ(session_.DoRegister(2), 0);
  EXPECT_EQ(connection_.events.size(), before);
  EXPECT_EQ(session_.DoRegister(1), 0);
  EXPECT_EQ(state_.reports_registered, 1);
  EXPECT_EQ(session_.DoRegister(0), 0);
  // No handshake ran here, so the accounts list is empty and the deregistration body is "N000"; it
  // also sets reports_registered back to 0.
  EXPECT_EQ(connection_.events.back(), "register N000");
  EXPECT_EQ(state_.reports_registered, 0);
}

TEST_F(SessionTest, LogOutSaysGoodbyeBeforeClosing) {
  ScriptGoodHandshake();
  char password[] = "pw";
  session_.ConnectAndLogIn(password);
  state_.flags.Set(kCertVerified);
  state_.reports_registered = 1;
  connection_.events.clear();
  EXPECT_EQ(session_.LogOut(), 0);
  // LogOut deregisters the id and accounts, sends code 20001 with an empty body, closes twice, and
  // stops the receiver last. It also clears every flag, the accounts and the stored password.
  EXPECT_EQ(connection_.events, (std::vector<std::string>{"forget address", "register N001", "register N002",
                                                         "send 20001 ", "close", "close",
                                                         "stop receiver"}));
  EXPECT_EQ(stops_, 1);
  EXPECT_EQ(state_.flags.Word(), 0u);
  EXPECT_EQ(state_.accounts.Size(), 0u);
  EXPECT_TRUE(state_.stored_password.Empty());
}

TEST_F(SessionTest, KeepAliveAfterThirtyIdleSeconds) {
  state_.flags.Set(kConnected | kInitialized);
  clock_.Set(100000);
  // 29999 ms have passed since the last send, one short of 30000.
  state_.last_send_tick = 100000 - 29999;
  session_.TimerTick();
  EXPECT_TRUE(connection_.events.empty());
  clock_.Advance(1);
  session_.TimerTick();
  ASSERT_EQ(connection_.events.size(), 1u);
  EXPECT_EQ(connection_.events[0], "send 2 ");
  // A keep-alive goes out as code 2 with an empty body and a null caller name.
  EXPECT_EQ(connection_.callers.back(), "(none)");
}

TEST_F(SessionTest, ReconnectLogsInAgainWithTheStoredPassword) {
  state_.stored_password.Store("secret");
  state_.flags.Set(kInitialized | kCertVerified | kLoggedIn);
  connection_.replies.push_back({std::string(80, 'x'), ""});
  state_.socket_error.Set("socket error : 104 @ x");
  EXPECT_EQ(session_.Reconnect(), 0);
  // Reconnect skips the version check and logs in straight after opening, using the stored
  // password padded to 16 bytes.
  EXPECT_EQ(connection_.events[1], "send 20000 A123456789secret          V");
  EXPECT_EQ(connection_.events.back(), "receiver");
  EXPECT_TRUE(state_.flags.Test(kConnected) && state_.flags.Test(kInitialized));
  // The 80-byte reply is accepted, yet kLoggedIn ends clear even though it was set before.
  EXPECT_FALSE(state_.flags.Test(kLoggedIn));
  EXPECT_TRUE(state_.socket_error.Empty());
  EXPECT_EQ(replays_, 1);
  // Already connected, so Reconnect opens nothing.
  EXPECT_EQ(session_.Reconnect(), 0);  // connected: nothing to do
  EXPECT_EQ(connection_.opens, 1);
}

TEST_F(SessionTest, ReconnectWithoutAcceptedLoginEndsTheSession) {
  const std::string lost = "socket(53): ioctlsocket(FIONREAD) @ login connection lost.\r\n";
  struct Case {
    const char* name;
    // In both cases Reconnect returns -1, leaves the reply text in socket_error, clears every
    // flag, and closes.
    ServerLink::Reply reply;
  } cases[] = {
      {"refused", {"Error: bad password", "", false}},
      // A transport failure has no "Error" in it, and is no answer either.
      {"no answer", {lost, "", true}},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.state.stored_password.Store("secret");
    rig.state.flags.Set(kInitialized | kCertVerified);
    rig.connection.replies.push_back(c.reply);
    EXPECT_EQ(rig.session.Reconnect(), -1) << c.name;
    EXPECT_EQ(rig.state.socket_error.Get(), c.reply.text) << c.name;
    EXPECT_EQ(rig.state.flags.Word(), 0u) << c.name;
    EXPECT_EQ(rig.connection.events.back(), "close") << c.name;  // nothing left open
  }
}

TEST_F(SessionTest, VersionCheckWithoutAnswerIsNoRefusal) {
  connection_.replies.push_back({"Error: SERVER TIME-OUT @ check_version", "", true});
  char password[] = "pw";
  // A failed reply is returned as is, unlike "Error: old", which gives kVersionRefused.
  EXPECT_EQ(session_.ConnectAndLogIn(password), "Error: SERVER TIME-OUT @ check_version");
}

TEST_F(SessionTest, ConcurrentReconnectsRunOnce) {
  state_.stored_password.Store("secret");
  state_.flags.Set(kInitialized | kCertVerified);
  connection_.replies.push_back({std::string(80, 'x'), ""});
  std::thread other([this] { session_.Reconnect(); });
  session_.Reconnect();
  other.join();
  // Two threads call Reconnect at once, yet the connection is opened only once.
  EXPECT_EQ(connection_.opens, 1);
}

TEST_F(SessionTest, LogOutDuringAReconnectionEndsTheSession) {
  state_.stored_password.Store("secret");
  state_.flags.Set(kInitialized | kCertVerified);
  connection_.hold_reads_until_close = true;
  connection_.replies.push_back({std::string(80, 'x'), ""});  // the login would even succeed
  // The blocked read ends only when LogOut closes the connection, and the scripted good login then
  // must not revive the session.
  std::thread reconnecting([this] { EXPECT_EQ(session_.Reconnect(), -1); });
  {
    // reading is set under this same mutex, so the wait cannot miss the signal.
    std::unique_lock<std::mutex> lock(connection_.mutex_);
    connection_.read_started.wait(lock, [this] { return connection_.reading; });
  }
  EXPECT_EQ(session_.LogOut(), 0);
  reconnecting.join();
  EXPECT_EQ(state_.flags.Word(), 0u);
  // Whatever the reconnection opened is closed, and no reader outlives log_out.
  ASSERT_GE(connection_.events.size(), 2u);
  EXPECT_EQ(connection_.events[connection_.events.size() - 2], "close");
  EXPECT_EQ(connection_.events.back(), "stop receiver");
}

TEST(WipePassword, StaysWithinThePassword) {
  char longer[12] = "0123456789";
  WipePassword(longer);
  // At most 8 bytes become 0xFF, so "89" stays; a shorter password is wiped only up to its
  // terminator.
  EXPECT_EQ(std::string(longer), std::string(8, '\xFF') + "89");
  WipePassword(nullptr);
}

}  // namespace
}  // namespace q6::session
