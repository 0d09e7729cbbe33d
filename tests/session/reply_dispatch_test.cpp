// What each reply text means beyond answering its request.
#include <gtest/gtest.h>

#include "session/reply_dispatch.h"

namespace q6::session {
namespace {

// OnText returns true when it consumes a text itself and false when the text answers a pending
// request. A text starting "01" that is 149 bytes long answers a request when echo_mode is 1; when
// echo_mode is 0 it is converted and stored. Texts of other lengths starting "01" are dropped.
TEST(ReplyDispatch, TextsThatAnswerNoRequest) {
  const std::string ack149 = "01" + std::string(147, 'a');
  const std::string ack150 = "01" + std::string(148, 'a');
  // A 300-byte pushed report is stored only up to its first 246 bytes.
  const std::string long_push = "95" + std::string(298, 'r');
  struct Case {
    const char* name;
    int echo_mode;
    std::string text;
    bool taken;          // false: it answers a request
    std::string stored;  // what reached the response store, "" : nothing
  } cases[] = {
      {"pushed report", 1, "95report", true, "95report"},
      {"pushed report kept as far as it is read", 1, long_push, true, long_push.substr(0, 246)},
      {"dropped code 71", 1, "71x", true, ""},
      {"dropped code 72", 0, "72x", true, ""},
      {"keep-alive answer", 1, "00", false, ""},
      {"ack while waiting for echoes", 1, ack149, false, ""},
      {"ack stored without echo wait", 0, ack149, true, "record:" + ack149},
      {"ack of unknown length dropped", 0, ack150, true, ""},
      {"answer", 0, "answer", false, ""},
  };
  for (const Case& c : cases) {
    SessionState state;
    state.echo_mode = c.echo_mode;
    std::vector<std::string> stored;
    // The first callback receives whatever is stored, and the second turns an ack into the record
    // that gets stored.
    ReplyDispatch dispatch(state, {[&](const std::string& r) { stored.push_back(r); },
                                   [](const std::string& ack) { return "record:" + ack; },
                                   nullptr});
    EXPECT_EQ(dispatch.OnText(c.text), c.taken) << c.name;
    EXPECT_EQ(stored, c.stored.empty() ? std::vector<std::string>{}
                                       : std::vector<std::string>{c.stored})
        << c.name;
  }
}

}  // namespace
}  // namespace q6::session
