// The C exports as a customer's program calls them, against the sandbox:
// the process-wide wiring of start-up, transport, session, certificates and
// reports.
#include <gtest/gtest.h>

#include "api/process.h"
#include "core/reply_text.h"
#include "live_session_rig.h"
#include "order_session_rig.h"
#include "platform/sync.h"
#include "q6.h"
#include "q6/texts.h"
#include "support/wait_for.h"

namespace q6::testing {
namespace {

TEST(ExportsE2E, WholeSessionThroughTheExports) {
  q6sim::Server sim(VerifyingSandboxConfig());
  ASSERT_TRUE(sim.Start());
  TempFolder folder;
  UseComponentFolder(folder, sim.OrderPort());

  // The password is a writable array because init_q6 overwrites it. The check below expects all
  // eight bytes to be 0xFF.
  char password[] = "pass1234";
  EXPECT_EQ(TakeResult(init_q6("a123456789", password)), text::kInitSucceeded);
  EXPECT_EQ(std::string(password, 8), std::string(8, '\xFF'));
  char again[] = "pass1234";
  // A second init_q6 while logged in is refused, even though a fresh buffer is passed.
  EXPECT_EQ(TakeResult(init_q6("a123456789", again)), text::kAlreadyInitialized);
  // Each account line has its type letter joined to the branch, then the account number and name,
  // separated by dashes.
  EXPECT_EQ(TakeResult(show_list2()), "S9A95-1234567-stockaccount\nFF000000-7654321-futures\n");
  EXPECT_EQ(TakeResult(show_ip()), "IP address : 127.0.0.1\nport : " + std::to_string(sim.OrderPort()));
  // Queries need the certificate registered.
  EXPECT_EQ(TakeResult(fo_get_day_info("F000000", "7654321")), text::kQueryNotCertified);

  std::string registered = TakeResult(add_acc_ca("9A95", "1234567", "A123456789",
                                                 (std::string(Q6_TEST_CERTS) + "A123456789").c_str(), "q6demo"));
  EXPECT_FALSE(IsErrorReply(registered)) << registered;
  EXPECT_EQ(TakeResult(verify_ca_pass("9A95", "1234567")), "");
  EXPECT_EQ(TheProcess().session.reports_registered, 1);  // no_unsolicited=0, after the certificate

  void* event = get_response_evt();
  ASSERT_NE(event, nullptr);
  // The event is drained with zero-timeout waits, so the wait below can only be woken by the
  // pushed report.
  while (platform::WaitNamedEventHandle(event, 0)) {
  }
  ASSERT_EQ(sim.Push(kUser, q6sim::PadReportRecord("9501through the exports")), 1);
  EXPECT_TRUE(platform::WaitNamedEventHandle(event, 5000));
  q6_close_event(event);
  EXPECT_EQ(check_response_buffer(), 1);
  // A record is 246 bytes; the buffer is one byte larger.
  char record[247];
  EXPECT_EQ(fifo_response(record), 246);
  EXPECT_EQ(std::string(record, 23), "9501through the exports");

  EXPECT_EQ(log_out(), 0);
  // Log-out clears every session flag and empties the account list.
  EXPECT_EQ(TheProcess().session.flags.Word(), 0u);
  EXPECT_EQ(TakeResult(show_list2()), "");
  ASSERT_TRUE(sim.WaitForFrames(kUser, 9, 5000));
  std::vector<uint32_t> codes;
  for (const auto& f : sim.Received(kUser)) codes.push_back(f.tr);
  // Four 50002 frames are sent over the session, and log-out's 20001 is the last frame.
  EXPECT_EQ(codes, (std::vector<uint32_t>{100138, 20000, 100135, 100040, 50002, 50002, 50002, 50002, 20001}));

  // A new session in the same process starts from scratch.
  char second[] = "pass1234";
  // A second session starts in the same process with an upper-case user id and registers again
  // from scratch.
  EXPECT_EQ(TakeResult(init_q6("A123456789", second)), text::kInitSucceeded);
  registered = TakeResult(add_acc_ca("9A95", "1234567", "A123456789",
                                     (std::string(Q6_TEST_CERTS) + "A123456789").c_str(), "q6demo"));
  EXPECT_FALSE(IsErrorReply(registered)) << registered;
  EXPECT_TRUE(TheProcess().session.flags.Test(kCertVerified));
  EXPECT_EQ(log_out(), 0);
  // The sandbox is stopped before its violation list is read, so the list is complete.
  sim.Stop();
  ExpectNoProtocolViolations(sim);
}

}  // namespace
}  // namespace q6::testing
