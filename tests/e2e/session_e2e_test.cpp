// The session against the sandbox: handshake bytes, refusals, pushed
// reports, keep-alive, forced disconnects, log-out, the certification test.
#include <gtest/gtest.h>

#include "core/diagnostics.h"
#include "core/reply_text.h"
#include "live_session_rig.h"
#include "platform/sync.h"
#include "q6/texts.h"
#include "support/wait_for.h"

namespace q6::testing {
namespace {

// Keeps only the TR code of each received frame, in arrival order, so a test can compare a whole
// call sequence in one expectation.
std::vector<uint32_t> TrCodes(const std::vector<q6sim::ReceivedFrame>& frames) {
  std::vector<uint32_t> codes;
  for (const auto& f : frames) codes.push_back(f.tr);
  return codes;
}

TEST(SessionE2E, LogsInAndListsTheAccounts) {
  LiveSession live;
  EXPECT_EQ(live.LogIn(), text::kInitSucceededWithNotice);
  EXPECT_TRUE(live.state.flags.Test(kConnected) && live.state.flags.Test(kInitialized));
  EXPECT_EQ(live.state.login_flag.Get(), "1");
  EXPECT_EQ(ShowListText(live.state.accounts.Snapshot(), true),
            "S9A95-1234567-stockaccount\nFF000000-7654321-futures\n");
  auto frames = live.sim().Received(kUser);
  ASSERT_GE(frames.size(), 3u);
  // The whole list is compared, so this also requires exactly three frames, not merely the minimum
  // asserted above.
  EXPECT_EQ(TrCodes(frames), (std::vector<uint32_t>{100138, 20000, 100135}));
  EXPECT_EQ(frames[0].Body(), "  Q6   10010A123456789");
  EXPECT_EQ(frames[1].Body(), "A123456789pass1234        V");
  // Only the first 21 bytes of this body are checked; whatever follows the address and blank is
  // left unchecked.
  EXPECT_EQ(frames[2].Body().substr(0, 21), "A123456789 127.0.0.1 ");
  // Bytes 4 to 7 of the raw header, read big-endian, must hold 0x13, the same value the frame
  // codec tests expect at that offset of every filled request header.
  EXPECT_EQ(frames[0].bytes.substr(4, 4), std::string("\0\0\0\x13", 4));
}

// A wrong password must come back as an error reply, be stored verbatim in login_error and leave
// the session uninitialized; the inner scope ends that session before the second one starts.
TEST(SessionE2E, RefusedLoginAndVersion) {
  {
    LiveSession live;
    std::string result = live.LogIn("wrong");
    EXPECT_TRUE(IsErrorReply(result)) << result;
    EXPECT_EQ(live.state.login_error.Get(), result);
    EXPECT_FALSE(live.state.flags.Test(kInitialized));
  }
  q6sim::Config refuse_versions = SandboxConfig();
  // With accept_any_version off the sandbox refuses the client's version: LogIn then returns
  // kVersionRefused, while the server's error reply itself lands in version_error.
  refuse_versions.accept_any_version = false;
  LiveSession live(refuse_versions);
  EXPECT_EQ(live.LogIn(), text::kVersionRefused);
  EXPECT_TRUE(IsErrorReply(live.state.version_error.Get()));
}

TEST(SessionE2E, ExpiryNoticeJoinsTheSuccessText) {
  q6sim::Config config = SandboxConfig();
  // The expiry is given to the sandbox as digits only and must come back inside the log-in text
  // with slashes between year, month and day.
  config.expiry = "20270131";
  LiveSession live(config);
  std::string result = live.LogIn();
  EXPECT_NE(result.find("2027/01/31"), std::string::npos);
}

TEST(SessionE2E, PushedReportReachesTheStoreAndSignalsTheEvent) {
  LiveSession live;
  ASSERT_EQ(live.LogIn(), text::kInitSucceededWithNotice);
  // A duplicated handle lets the test wait on the response event on its own; it has to be closed
  // after use.
  void* event = live.responses.DuplicateEventHandle();
  ASSERT_NE(event, nullptr);
  // Waiting with a zero timeout until the wait fails drains signals left by the log-in, so the
  // 5000 ms wait below can only succeed because of the push.
  while (platform::WaitNamedEventHandle(event, 0)) {
  }
  std::string record = q6sim::PadReportRecord("9501report body");
  ASSERT_EQ(live.sim().Push(kUser, record), 1);
  EXPECT_TRUE(platform::WaitNamedEventHandle(event, 5000));
  platform::CloseNamedEventHandle(event);
  char buffer[247];
  // Fifo copies the oldest queued record into the buffer and returns its length; the padded record
  // comes back as 246 bytes with its original text first.
  EXPECT_EQ(live.responses.Fifo(buffer), 246);
  EXPECT_EQ(std::string(buffer, 15), "9501report body");
}

TEST(SessionE2E, KeepAliveAfterThirtyIdleSeconds) {
  LiveSession live;
  ASSERT_EQ(live.LogIn(), text::kInitSucceededWithNotice);
  size_t before = live.sim().Received(kUser).size();
  // At 29999 ms idle a tick must send nothing; one more millisecond reaches 30000, and the second
  // tick sends exactly one frame with TR 2, as the size check at the end confirms.
  live.clock.Advance(29999);
  live.session.TimerTick();
  live.clock.Advance(1);
  live.session.TimerTick();
  ASSERT_TRUE(live.sim().WaitForFrames(kUser, before + 1, 5000));
  EXPECT_EQ(live.sim().Received(kUser).back().tr, 2u);
  EXPECT_EQ(live.sim().Received(kUser).size(), before + 1);
}

TEST(SessionE2E, ReconnectsAfterAForcedDrop) {
  LiveSession live;
  ASSERT_EQ(live.LogIn(), text::kInitSucceededWithNotice);
  live.state.flags.Set(kCertVerified);  // a registered certificate allows reconnection
  ASSERT_EQ(live.sim().Drop(kUser), 1);
  // The drop is noticed on the receive thread, so the test polls until the connected flag clears
  // before ticking.
  ASSERT_TRUE(WaitFor([&] { return !live.state.flags.Test(kConnected); }));
  live.session.TimerTick();  // finds the connection down and reconnects
  EXPECT_TRUE(live.state.flags.Test(kConnected));
  EXPECT_TRUE(live.state.flags.Test(kInitialized));
  EXPECT_TRUE(live.state.socket_error.Empty());
  EXPECT_TRUE(live.sim().WaitForLogin(kUser, 5000));
  // The new receive thread answers requests again (a TR the sandbox gives
  // its generic reply: the query TRs now check their bodies).
  uint32_t handle = live.transport.SendText("ping", "ping", 16209).handle;
  // The test treats a zero handle as a send that was never registered.
  ASSERT_NE(handle, 0u);
  EXPECT_EQ(live.transport.WaitReply("ping", handle), "OK");
}

TEST(SessionE2E, ReconnectWithARefusedLoginEndsTheSession) {
  LiveSession live;
  ASSERT_EQ(live.LogIn(), text::kInitSucceededWithNotice);
  live.state.flags.Set(kCertVerified);
  // A changed stored password makes the automatic re-login fail: Reconnect returns -1,
  // socket_error holds the server's error reply and the initialized flag stays clear.
  live.state.stored_password.Store("changed");
  ASSERT_EQ(live.sim().Drop(kUser), 1);
  ASSERT_TRUE(WaitFor([&] { return !live.state.flags.Test(kConnected); }));
  EXPECT_EQ(live.session.Reconnect(), -1);
  EXPECT_TRUE(IsErrorReply(live.state.socket_error.Get())) << live.state.socket_error.Get();
  EXPECT_FALSE(live.state.flags.Test(kInitialized));
}

TEST(SessionE2E, LogOutUnregistersAndSaysGoodbye) {
  LiveSession live;
  ASSERT_EQ(live.LogIn(), text::kInitSucceededWithNotice);
  live.state.flags.Set(kCertVerified);
  ASSERT_EQ(live.session.DoRegister(1), 0);
  EXPECT_EQ(live.session.LogOut(), 0);
  // Eight frames are the three from the log-in plus the five compared below.
  ASSERT_TRUE(live.sim().WaitForFrames(kUser, 8, 5000));
  auto frames = live.sim().Received(kUser);
  std::vector<uint32_t> tail = TrCodes({frames.end() - 5, frames.end()});
  EXPECT_EQ(tail, (std::vector<uint32_t>{50002, 50002, 50002, 50002, 20001}));
  // The third frame from the end is the third of the four 50002 frames.
  EXPECT_EQ(frames[frames.size() - 3].Body().substr(0, 4), "N001");
  // Log-out must clear every session flag and empty the account list.
  EXPECT_EQ(live.state.flags.Word(), 0u);
  EXPECT_EQ(live.state.accounts.Size(), 0u);
}

TEST(SessionE2E, CertificationTestReachesTheTestServer) {
  LiveSession live;
  // Without a log-in the exam is refused before anything reaches the test server.
  EXPECT_EQ(live.exam.Submit(kUser, "9A95", "1234567", "B,2330,1000,1,ROD,LMT,S,2330,1000,2,IOC,MKT"),
            text::kNotLoggedIn);
  ASSERT_EQ(live.LogIn(), text::kInitSucceededWithNotice);
  EXPECT_EQ(live.exam.Submit(kUser, "9A95", "1234567", "B,2330,1000,1,ROD,LMT,S,2330,1000,2,IOC,MKT"),
            text::kExamHandedIn);
  ASSERT_TRUE(live.sim().WaitForExams(1, 5000));
  const q6sim::ExamRecord r = live.sim().Exams()[0].record;
  EXPECT_TRUE(r.check1_ok && r.check2_ok);
  EXPECT_EQ(r.user, kUser);
  EXPECT_EQ(r.branch, "9A95");
  EXPECT_EQ(r.content, "B,2330,1000,1,ROD,LMT,S,2330,1000,2,IOC,MKT");
  // A hyphen in the branch is refused as a bad character, and a 64-character content is refused
  // for its length.
  EXPECT_EQ(live.exam.Submit(kUser, "9A-95", "1", "1"), text::kExamBadCharacter);
  EXPECT_EQ(live.exam.Submit(kUser, "9A95", "1", std::string(64, '1')), text::kParameterLengthWrong);
}

}  // namespace
}  // namespace q6::testing
