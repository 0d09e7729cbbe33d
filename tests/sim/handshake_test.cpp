// Version check, login, signed accounts, keep-alive, registration and
// log-out as a client sees them on the wire.
#include <zlib.h>

#include "server_fixture.h"
#include "support/wait_for.h"

namespace q6sim::testing {
namespace {

// Four bytes, most significant first, the way the version reply writes its two numbers.
std::string Be32(uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// Pads with spaces up to width, or cuts down to it.
std::string Padded(std::string s, size_t width) {
  s.resize(width, ' ');
  return s;
}

TEST_F(SimServerTest, VersionReplyCarriesNumbersAndExpiry) {
  Start();
  auto client = Connect();
  auto reply = Ask(*client, 100138, "  Q6   10010DEMO000001");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->Tr(), 100138u);
  EXPECT_EQ(reply->Handle(), kGoodHandle);
  EXPECT_EQ(reply->ErrorCode(), 0u);
  // Two 4-byte numbers and the 8-character expiry make 16 bytes. With no expiry the reply stops at
  // 8, as the first VersionRules case checks.
  EXPECT_EQ(reply->body, Be32(3) + Be32(0x01020304) + "20261231");
}

TEST_F(SimServerTest, VersionRules) {
  struct Case {
    std::vector<std::string> accepted;
    const char* expiry;
    bool refused;
    size_t length;
  } cases[] = {
      {{"10010"}, "", false, 8},  // listed, no expiry: the two numbers only
      {{"10009"}, "", true, 0},
      {{}, "", true, 0},  // refuse all
  };
  // Each case starts a server with its own config and stops it at the end, so the next case's
  // Start begins a new server.
  for (const Case& c : cases) {
    Config config = TestConfig();
    // Without accept_any_version only listed versions pass. "10009" does not match the client's
    // "10010", and an empty list refuses every version.
    config.accept_any_version = false;
    config.accepted_versions = c.accepted;
    config.expiry = c.expiry;
    Start(config);
    auto client = Connect();
    auto reply = Ask(*client, 100138, "  Q6   10010DEMO000001");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->body.find("Error") != std::string::npos, c.refused);
    if (!c.refused) {
      EXPECT_EQ(reply->body.size(), c.length);
    }
    server_->Stop();
  }
}

TEST_F(SimServerTest, LoginAcceptsOnlyTheConfiguredPassword) {
  Start();
  struct Case {
    std::string body;
    bool ok;
  } cases[] = {
      {LoginBody(kUser, "demo1234"), true},
      {LoginBody("demo000001", "demo1234"), true},  // ids compare without case
      {LoginBody(kUser, "demo12345"), false},
      {LoginBody(kUser, ""), false},
      {LoginBody("NOBODY", "demo1234"), false},
      {LoginBody(kUser, "demo1234").substr(0, 26), false},  // no "V"
  };
  // Each case runs on a connection of its own. The 26-character cut drops the final "V" of the
  // 27-character login body.
  for (const Case& c : cases) {
    auto client = Connect();
    auto reply = Ask(*client, 20000, c.body);
    ASSERT_TRUE(reply);
    if (c.ok) {
      // Asserted first so that index 75 exists. An accepted login has '2' there and no "Error" or
      // "ERROR" anywhere.
      ASSERT_GE(reply->body.size(), 76u) << c.body;
      EXPECT_EQ(reply->body[75], '2');
      EXPECT_EQ(reply->body.find("Error"), std::string::npos);
      EXPECT_EQ(reply->body.find("ERROR"), std::string::npos);
    } else {
      EXPECT_NE(reply->body.find("Error"), std::string::npos) << c.body;
    }
  }
}

TEST_F(SimServerTest, AccountsReplyIsPlainEvenWhenOthersAreCompressed) {
  Config config = TestConfig();
  // With a 10-byte threshold the login reply is sent compressed (flag 1) and must inflate. The
  // accounts reply stays at flag 0 even though its 134 bytes are above the threshold.
  config.compress_above = 10;
  Start(config);
  auto client = Connect();
  auto login = Ask(*client, 20000, LoginBody(kUser, "demo1234"));
  ASSERT_TRUE(login);
  ASSERT_EQ(login->Compressed(), 1);
  int rc = 0;
  std::string inflated = Inflate(login->body, &rc);
  ASSERT_EQ(rc, Z_OK);
  EXPECT_EQ(inflated[75], '2');

  auto accounts = Ask(*client, 100135, Padded("DEMO000001 127.0.0.1", 26));
  ASSERT_TRUE(accounts);
  EXPECT_EQ(accounts->Compressed(), 0);
  std::string expected = "0002";
  // The count "0002" comes first, then one 65-character row per account: user 10, kind 1, branch
  // 7, account 7 and a 40-character name.
  expected += "DEMO000001S9A95   1234567" + Padded(std::string(kBig5Sample) + " stock", 40);
  expected += "DEMO000001FF0000007654321" + Padded("futures", 40);
  EXPECT_EQ(accounts->body, expected);
}

TEST_F(SimServerTest, AccountsNeedALoginOnThatConnection) {
  Start();
  auto client = Connect();
  auto accounts = Ask(*client, 100135, Padded("DEMO000001 127.0.0.1", 26));
  ASSERT_TRUE(accounts);
  // On a connection that has not logged in, the count is "0000" and no rows follow.
  EXPECT_EQ(accounts->body, "0000");
}

TEST_F(SimServerTest, KeepAliveGenericReplyAndExactRecording) {
  Start();
  auto client = Connect();
  auto alive = Ask(*client, 2, "");
  ASSERT_TRUE(alive);
  EXPECT_EQ(alive->Tr(), 2u);
  EXPECT_EQ(alive->Handle(), kGoodHandle);
  // The keep-alive answer is a header only. A TR with no handler gets the body "OK" with the
  // request's handle.
  EXPECT_EQ(alive->Length(), 0u);

  auto other = Ask(*client, 16209, std::string("query\0body", 10), kGoodHandle + 1);
  ASSERT_TRUE(other);
  EXPECT_EQ(other->body, "OK");
  EXPECT_EQ(other->Handle(), kGoodHandle + 1);

  auto frames = server_->Received(kUser);
  ASSERT_EQ(frames.size(), 2u);
  // The recording keeps the exact frame bytes, the embedded NUL included.
  EXPECT_EQ(frames[1].bytes, SimClient::Frame(16209, kUser, kGoodHandle + 1, std::string("query\0body", 10)));
  EXPECT_EQ(frames[1].Body(), std::string("query\0body", 10));
  std::string listed = server_->Command("receivedhex DEMO000001");
  // receivedhex starts with the count, 2, and the second frame's 10-byte body length shows as
  // "0000000A". The readable listing escapes the NUL as \x00.
  EXPECT_EQ(listed.substr(0, 7), "OK 2 2:");
  EXPECT_NE(listed.find(" 16209:" + std::string("0000000A")), std::string::npos);
  listed = server_->Command("received DEMO000001");
  EXPECT_NE(listed.find("OK 2 | #1 keep-alive (TR 2) seq "), std::string::npos) << listed;
  EXPECT_NE(listed.find(" | #1 request (TR 16209) handle 0x"), std::string::npos) << listed;
  EXPECT_NE(listed.find(" from DEMO000001: \"query\\x00body\""), std::string::npos) << listed;
}

TEST_F(SimServerTest, RegistrationAndLogoutAreRecordedNotAnswered) {
  Start();
  auto client = Connect();
  LogIn(*client);
  // A 36-byte registration body: "Y001", the user at 4, "00000004" at 28 and zeros elsewhere.
  std::string by_id(36, '\0');
  by_id.replace(0, 4, "Y001");
  by_id.replace(4, 10, kUser);
  by_id.replace(28, 8, "00000004");
  ASSERT_TRUE(client->Send(50002, kUser, kGoodHandle, by_id));
  // The next frame the client reads answers the keep-alive: nothing came
  // for the registration.
  auto next = Ask(*client, 2, "");
  // The registration gets no reply, so the keep-alive's answer is the next frame read.
  ASSERT_TRUE(next);
  EXPECT_EQ(next->Tr(), 2u);
  EXPECT_NE(server_->Command("sessions").find("logged-in reports"), std::string::npos);

  ASSERT_TRUE(client->Send(20001, kUser, kGoodHandle, ""));
  // Log-out gets no reply either, so the test waits for it to be recorded. Login, registration,
  // keep-alive and log-out make four frames, the last at index 3.
  ASSERT_TRUE(server_->WaitForFrames(kUser, 4, 10000));
  EXPECT_EQ(server_->Received(kUser)[3].tr, 20001u);
  next = Ask(*client, 2, "");
  ASSERT_TRUE(next);
  EXPECT_EQ(next->Tr(), 2u);
  EXPECT_EQ(server_->Command("sessions").find("logged-in"), std::string::npos);
}

TEST_F(SimServerTest, RegistrationAnswerWhenConfigured) {
  Config config = TestConfig();
  config.answer_registration = true;
  Start(config);
  auto client = Connect();
  // When configured, the registration is answered "OK" even on a connection that never logged in.
  auto reply = Ask(*client, 50002, "N000");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->Tr(), 50002u);
  EXPECT_EQ(reply->body, "OK");
}

TEST_F(SimServerTest, PushesSkipAConnectionThatLoggedOut) {
  Start();
  auto leaving = Connect();
  LogIn(*leaving);
  ASSERT_TRUE(leaving->Send(20001, kUser, kGoodHandle, kUser));
  // Waiting for the log-out to be handled before the second connection logs in makes Push count
  // only the staying connection.
  ASSERT_TRUE(q6::testing::WaitFor([&] {
    auto sessions = server_->Sessions();
    return sessions.size() == 1 && !sessions[0].logged_in;
  }));
  auto staying = Connect();
  LogIn(*staying);
  EXPECT_EQ(server_->Push(kUser, PadReportRecord("9501")), 1);
  auto pushed = staying->Read();
  ASSERT_TRUE(pushed);
  EXPECT_EQ(pushed->body.substr(0, 4), "9501");
}

TEST_F(SimServerTest, MalformedBodiesNeverStopTheServer) {
  Start();
  auto client = Connect();
  LogIn(*client);  // so that the order and query handlers read the bodies
  // Every listed TR gets five bodies: empty, two bytes ending in a NUL, 5000 bytes, a short
  // numeric prefix, and 113 spaces.
  for (uint32_t tr : {100138u, 20000u, 100135u, 50002u, 20001u, 100040u, 16208u, 40001u, 40005u, 12415u, 41020u,
                      42011u, 100151u, 123999u, 132011u, 171030u}) {
    for (std::string body : {std::string(), std::string("Y\0", 2), std::string(5000, 'x'), std::string("00000004abcd"),
                             std::string(113, ' ')}) {
      ASSERT_TRUE(client->Send(tr, kUser, kGoodHandle, body));
      // A keep-alive with handle kGoodHandle + 1 follows each frame. Reading until its answer
      // skips whatever the odd frame got, and a failed Read means the connection went away.
      ASSERT_TRUE(client->Send(2, kUser, kGoodHandle + 1, ""));
      std::optional<RawFrame> reply;
      do {
        reply = client->Read();
        ASSERT_TRUE(reply) << "TR " << tr << " with " << body.size() << " bytes";
      } while (reply->Handle() != kGoodHandle + 1);
    }
  }
}

TEST_F(SimServerTest, TraceMasksThePassword) {
  for (bool raw : {false, true}) {
    Config config = TestConfig();
    // Both trace modes must hide the password. The readable one writes "****"; the raw one fills
    // the 16-character password field with asterisks before the "V".
    config.trace_raw = raw;
    Start(config);
    auto client = Connect();
    LogIn(*client);
    bool id_seen = false;
    for (const std::string& line : Trace()) {
      EXPECT_EQ(line.find("demo1234"), std::string::npos) << line;
      id_seen |= line.find(raw ? "[DEMO000001****************V]" : "user DEMO000001, password ****") !=
                 std::string::npos;
    }
    EXPECT_TRUE(id_seen) << (raw ? "raw" : "readable");
    server_->Stop();
  }
}

}  // namespace
}  // namespace q6sim::testing
