// Fault injection: refusals, delay, silence, drops and one-shot damage to
// the next frame, each as the client sees it.
#include <zlib.h>

#include "server_fixture.h"
#include "sim/wire/handle_check.h"

namespace q6sim::testing {
namespace {

TEST_F(SimServerTest, RefusedTrCarriesTheErrorCodeAndNoBody) {
  Config config = TestConfig();
  // Maps TR 40001 to error code 20000. The reply carries that code in its header, an empty body
  // and the request's own handle.
  config.refusals[40001] = 20000;
  Start(config);
  auto client = Connect();
  auto refused = Ask(*client, 40001, "order");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->ErrorCode(), 20000u);
  EXPECT_EQ(refused->Length(), 0u);
  EXPECT_EQ(refused->Handle(), kGoodHandle);

  // A code of 0 lifts the refusal, so 40001 reaches its handler again. A refusal for 16208 is
  // added at run time.
  EXPECT_EQ(server_->Command("refuse 40001 0").substr(0, 2), "OK");
  EXPECT_EQ(server_->Command("refuse 16208 80001").substr(0, 2), "OK");
  auto answered = Ask(*client, 40001, "order");  // by its handler again: not logged in
  EXPECT_EQ(answered->ErrorCode(), 0u);
  EXPECT_EQ(answered->body.substr(0, 7), "Error: ");
  EXPECT_EQ(Ask(*client, 16208, "query")->ErrorCode(), 80001u);
}

TEST_F(SimServerTest, CannedReplyReplacesAHandler) {
  Start();
  auto client = Connect();
  EXPECT_EQ(server_->Command("reply 20000 Error: maintenance").substr(0, 2), "OK");
  // While a canned reply is set, the login handler is skipped even for a correct password. "reply
  // 20000" with no text restores the handler, whose accepted login has '2' at index 75.
  EXPECT_EQ(Ask(*client, 20000, LoginBody(kUser, "demo1234"))->body, "Error: maintenance");
  server_->Command("reply 20000");
  EXPECT_EQ(Ask(*client, 20000, LoginBody(kUser, "demo1234"))->body[75], '2');
}

TEST_F(SimServerTest, DelayWaitsOnTheServerClock) {
  Start();
  auto client = Connect();
  EXPECT_EQ(server_->Command("delay 5000"), "OK delay 5000 ms");
  // The elapsed time is measured on the fixture's clock_, the same clock the server's delay runs
  // on.
  const uint64_t before = clock_.TickCount64();
  ASSERT_TRUE(Ask(*client, 2, ""));
  EXPECT_GE(clock_.TickCount64() - before, 5000u);
}

TEST_F(SimServerTest, SilenceRecordsButDoesNotAnswer) {
  Start();
  auto client = Connect();
  server_->Command("silence on");
  ASSERT_TRUE(client->Send(16208, kUser, kGoodHandle, "unanswered"));
  // Waiting until the silent frame is recorded keeps "silence off" from taking effect before that
  // frame has been handled.
  ASSERT_TRUE(server_->WaitForFrames(kUser, 1, 10000));
  server_->Command("silence off");
  auto reply = Ask(*client, 16208, "answered", kGoodHandle + 7);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->Handle(), kGoodHandle + 7);  // the first request got nothing
}

TEST_F(SimServerTest, DropAfterClosesOnTheCountedFrameUnanswered) {
  Start();
  auto client = Connect();
  ASSERT_TRUE(Ask(*client, 2, ""));  // the server now knows the connection's user
  // Frames are counted from the command on. The next keep-alive is the first and "last" is the
  // second, on which the connection closes with no answer; the frame is still recorded.
  EXPECT_EQ(server_->Command("drop DEMO000001 after 2"), "OK drop after 2 frame(s)");
  ASSERT_TRUE(Ask(*client, 2, ""));
  ASSERT_TRUE(client->Send(16208, kUser, kGoodHandle, "last"));
  EXPECT_TRUE(client->ClosedByServer());
  EXPECT_EQ(server_->Received(kUser).back().Body(), "last");
}

TEST_F(SimServerTest, DropNowClosesTheUsersConnections) {
  Start();
  auto client = Connect();
  LogIn(*client);
  EXPECT_EQ(server_->Command("drop DEMO000001"), "OK dropped 1 connection(s)");
  EXPECT_TRUE(client->ClosedByServer());
  // An unknown user is not an error here: zero connections are dropped and the answer is still OK.
  EXPECT_EQ(server_->Command("drop NOBODY"), "OK dropped 0 connection(s)");
}

TEST_F(SimServerTest, OneShotDamageHitsOnlyTheNextFrame) {
  // Each case arms one damage for the user's next frame. The query after it must come back whole,
  // with the good handle and the body "OK".
  struct Case {
    const char* command;
    bool handle_broken;
    bool inflatable;
  } cases[] = {
      {"badhandle DEMO000001", true, true},
      {"corrupt DEMO000001", false, false},
      {"corrupt DEMO000001 truncated", false, false},
  };
  Start();
  auto client = Connect();
  LogIn(*client);
  for (const Case& c : cases) {
    EXPECT_EQ(server_->Command(c.command).substr(0, 2), "OK");
    auto damaged = Ask(*client, 16209, "query");
    ASSERT_TRUE(damaged);
    EXPECT_EQ(damaged->Handle() != kGoodHandle, c.handle_broken) << c.command;
    if (c.handle_broken) {
      // The damaged handle must fail DecodeHandle, not merely differ from kGoodHandle.
      EXPECT_FALSE(DecodeHandle(damaged->Handle())) << c.command;
    }
    if (!c.inflatable) {
      EXPECT_EQ(damaged->Compressed(), 1) << c.command;
      // rc starts at Z_OK, so the check below passes only if Inflate reports an error for the
      // damaged compressed body.
      int rc = Z_OK;
      Inflate(damaged->body, &rc);
      EXPECT_NE(rc, Z_OK) << c.command;
    }
    auto next = Ask(*client, 16209, "query");
    ASSERT_TRUE(next);
    EXPECT_EQ(next->Handle(), kGoodHandle);
    EXPECT_EQ(next->body, "OK");
  }
}

TEST_F(SimServerTest, OversizeSendsAHugeLengthThenCloses) {
  Start();
  auto client = Connect();
  LogIn(*client);
  // The next reply's header claims 1 << 30 = 1073741824 body bytes. The client gets the header
  // only, then the close.
  server_->OversizeNext(kUser);
  auto header_only = Ask(*client, 16208, "query");
  ASSERT_TRUE(header_only);
  EXPECT_EQ(header_only->Length(), 1u << 30);
  EXPECT_TRUE(client->ClosedByServer());
}

TEST_F(SimServerTest, PushReachesTheUsersConnectionWithHandleZero) {
  Start();
  auto client = Connect();
  LogIn(*client);
  // The TR, 95, comes from the record's first two characters. Handle 0 marks a frame no request
  // asked for, and the text is padded to the 223-byte report record.
  EXPECT_EQ(server_->Command("push DEMO000001 9501report body"), "OK pushed to 1 connection(s)");
  auto pushed = client->Read();
  ASSERT_TRUE(pushed);
  EXPECT_EQ(pushed->Tr(), 95u);
  EXPECT_EQ(pushed->Handle(), 0u);
  EXPECT_EQ(pushed->ErrorCode(), 0u);
  EXPECT_EQ(pushed->body, PadReportRecord("9501report body"));
  EXPECT_EQ(pushed->body.size(), 223u);

  // pushhex sends the bytes the hex digits give, without padding, so the body is 4 bytes.
  EXPECT_EQ(server_->Command("pushhex DEMO000001 393800FF"), "OK pushed to 1 connection(s)");
  EXPECT_EQ(client->Read()->body, std::string("98\0\xff", 4));
  // Unlike drop, a push that reaches no connection answers ERR.
  EXPECT_EQ(server_->Command("push NOBODY 9501x").substr(0, 3), "ERR");
}

}  // namespace
}  // namespace q6sim::testing

namespace q6sim::testing {
namespace {

TEST_F(SimServerTest, ConfiguredFaultsApplyFromTheStart) {
  Config config = TestConfig();
  // start_commands run as control commands when the server starts. The very first frame is
  // therefore already refused with 99 and sent with a broken handle.
  config.start_commands = {"refuse 2 99", "badhandle DEMO000001"};
  Start(config);
  auto client = Connect();
  auto reply = Ask(*client, 2, "");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->ErrorCode(), 99u);
  EXPECT_NE(reply->Handle(), kGoodHandle);
}

}  // namespace
}  // namespace q6sim::testing
