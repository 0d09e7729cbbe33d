// Several whole sessions, one after another, in one process: each starts as
// the first did, whatever the one before it left behind.
#include <gtest/gtest.h>

#include "core/reply_text.h"
#include "live_session_rig.h"
#include "platform/sync.h"
#include "q6/texts.h"
#include "support/wait_for.h"

namespace q6::testing {
namespace {

// Waits up to 5 s until the sandbox holds one live connection of the user:
// it reads the log-out of the session before on that session's own thread,
// so a push sent at once may still reach the old connection too.
bool OneLiveConnection(const q6sim::Server& sim) {
  return WaitFor([&] {
    int live = 0;
    for (const q6sim::Session& s : sim.Sessions()) live += (s.user == kUser && !s.closing) ? 1 : 0;
    return live == 1;
  });
}

TEST(RepeatedSessionsE2E, EachSessionReceivesItsPushedReport) {
  LiveSession live;
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    if (round == 2) {
      // A refused start between two sessions leaves nothing behind either.
      EXPECT_TRUE(IsErrorReply(live.LogIn("wrong")));
    }
    ASSERT_EQ(live.LogIn(), text::kInitSucceededWithNotice);
    void* event = live.responses.DuplicateEventHandle();
    ASSERT_NE(event, nullptr);
    while (platform::WaitNamedEventHandle(event, 0)) {
    }
    const std::string record = q6sim::PadReportRecord("9501round " + std::to_string(round));
    ASSERT_TRUE(OneLiveConnection(live.sim()));
    ASSERT_EQ(live.sim().Push(kUser, record), 1);
    EXPECT_TRUE(platform::WaitNamedEventHandle(event, 5000));
    platform::CloseNamedEventHandle(event);
    char buffer[247];
    ASSERT_EQ(live.responses.Fifo(buffer), 246);
    EXPECT_EQ(std::string(buffer, 11), "9501round " + std::to_string(round));
    // The session's connection still serves requests after the push.
    EXPECT_TRUE(live.state.flags.Test(kConnected));
    EXPECT_EQ(live.session.LogOut(), 0);
    EXPECT_EQ(live.state.flags.Word(), 0u);
  }
}

}  // namespace
}  // namespace q6::testing
