// What each reply text that answers no request comes to.
#include <gtest/gtest.h>

#include "net/reply_decoder.h"
#include "reports/echo_converters.h"
#include "reports/report_router.h"
#include "support/fake_clock.h"
#include "support/unique_name.h"

namespace q6::reports {
namespace {

TEST(ReportRouter, TextsThatAnswerNoRequest) {
  const std::string ack149 = "01" + std::string(147, 'a');
  const std::string ack150 = "01" + std::string(148, 'a');
  // Three hundred bytes, longer than the store keeps.
  const std::string long_push = "95" + std::string(298, 'r');
  struct Case {
    const char* name;
    int echo_mode;
    std::string text;
    // Acknowledgements are stored only when echo_mode is 0. With 1 they are left to their request.
    // An acknowledgement of unconverted length is taken and then dropped.
    bool taken;          // false: it answers a request (the router ignores it)
    std::string stored;  // what reached the response store, "" : nothing
  } cases[] = {
      {"pushed report", 1, "95report", true, "95report"},
      {"pushed report kept as far as it is read", 1, long_push, true, long_push.substr(0, kRecordWidth)},
      {"dropped code 71", 1, "71x", true, ""},
      {"dropped code 72", 0, "72x", true, ""},
      {"keep-alive answer", 1, "00", false, ""},
      {"ack while waiting for echoes", 1, ack149, false, ""},
      {"ack stored without echo wait", 0, ack149, true, *ConvertAcknowledgement(ack149)},
      {"ack of unknown length dropped", 0, ack150, true, ""},
      {"answer", 0, "answer", false, ""},
  };
  testing::FakeClock clock;
  // Log lines are discarded.
  OperationLog log{clock, [](const char*) {}};
  for (const Case& c : cases) {
    // Each case gets its own store under a fresh event name, so nothing stored carries over
    // between cases.
    ResponseStore store(log, [] { return testing::UniqueEventName("Global\\q6rspTEST-router-"); });
    std::atomic<int32_t> echo_mode{c.echo_mode};
    ReportRouter router(store, echo_mode);
    EXPECT_EQ(router.Takes(net::ReplyCode(c.text)), c.taken) << c.name;
    // OnText runs even for texts Takes refuses, and those must leave the store empty.
    router.OnText(c.text);
    EXPECT_EQ(store.AllFitted(), c.stored.empty() ? std::nullopt : std::optional(FitRecord(c.stored))) << c.name;
  }
}

}  // namespace
}  // namespace q6::reports
