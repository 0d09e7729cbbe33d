// The C exports as a customer program sees them.
#include <gtest/gtest.h>

#include <cstring>

#include "core/diagnostics.h"
#include "api/process.h"
#include "core/reply_text.h"
#include "core/version.h"
#include "q6.h"
#include "q6/texts.h"

namespace {

// Copies by the stated length rather than to the first zero byte, so embedded zeros survive, and
// frees the result so no check leaks it.
std::string Take(q6_result r) {
  std::string s(reinterpret_cast<const char*>(r), q6_result_length(r));
  q6_free_result(r);
  return s;
}

TEST(Results, CarryByteCountAndTwoZeroBytes) {
  q6_result r = change_echo();
  const char* bytes = reinterpret_cast<const char*>(r);
  uint32_t length;
  // The byte count sits in the four bytes just before the text; memcpy reads them in native byte
  // order for comparison with q6_result_length.
  std::memcpy(&length, bytes - 4, 4);
  EXPECT_EQ(length, q6_result_length(r));
  EXPECT_EQ(std::string(bytes, length), q6::text::kEchoNoWait);
  // Two zero bytes follow the text; neither is counted in the length.
  EXPECT_EQ(bytes[length], 0);
  EXPECT_EQ(bytes[length + 1], 0);
  q6_free_result(r);
  // The second call answers with the other echo text, so change_echo switches between the two on
  // each call.
  EXPECT_EQ(Take(change_echo()), q6::text::kEchoWait);
  q6_free_result(nullptr);  // allowed
}

TEST(Exports, EveryExportAcceptsNullArguments) {
  const char* n = nullptr;
  q6_result* o = nullptr;
  std::string not_logged_in = q6::text::kNotLoggedIn;
  // With no session, every order and query export given only null pointers answers the
  // not-logged-in text instead of reading its arguments.
  for (q6_result r : {exam1st(n, n, n, n), get_response(),
                      stock_order(n, n, n, n, n, n, n, n), stock_order2(n, n, n, n, n, n, n, n, n),
                      stock_change(n, n, n, n, n, n, n, n, n, n, n),
                      stock_cancel(n, n, n, n, n, n, n, n), future_order(n, n, n, n, n, n, n, n, n),
                      future_change(n, n, n, n, n, n, n), future_cancel(n, n, n, n, n, n, n),
                      option_order(n, n, n, n, n, n, n, n, n, n, n, n),
                      option_change(n, n, n, n, n, n, n), option_cancel(n, n, n, n, n, n, n),
                      fo_unsettled_qry(n, n, n, n, n, n, n, n, n, n, n),
                      fo_order_qry(n, n, n, n, n, n, n, n, n),
                      fo_order_qry2(n, n, n, n, n, n, n, n, n, n, n), fo_returned_order_qry(n, n),
                      stock_balance_qry(n, n, n, n, n, n, n, n, n), fo_get_day_info(n, n),
                      fo_get_hist_info(n, n, n, n)}) {
    EXPECT_EQ(Take(r), not_logged_in);
  }
  // The profit-and-loss queries need no session; they check their arguments.
  EXPECT_EQ(Take(stock_balance_sum(n, n, n, n)), q6::text::kParameterLengthWrong);
  EXPECT_EQ(Take(stock_balance_detail(n, n, n, n)), q6::text::kParameterLengthWrong);
  EXPECT_TRUE(q6::IsErrorReply(Take(verify_ca_pass(n, n))));
  EXPECT_EQ(Take(add_acc_ca(n, n, n, n, n)), q6::text::kParameterLengthWrong);
  // Without a session do_register answers -1, while log_out still returns 0.
  EXPECT_EQ(do_register(1), -1);
  EXPECT_EQ(log_out(), 0);
  EXPECT_EQ(Take(get_response_log()), q6::text::kNoReports);
  EXPECT_EQ(Take(timer_response_log()), q6::text::kNoReports);
  EXPECT_EQ(check_response_buffer(), 0);
  EXPECT_EQ(fifo_response(nullptr), 0);
  // With null input and every output pointer null, the parser returns 0 and writes nothing.
  EXPECT_EQ(parse_response(n, o, o, o, o, o, o, o, o, o, o, o, o, o, o, o, o, o, o, o, o, o, o, o, o,
                           o, o),
            0);
  EXPECT_EQ(parse_reply(n, o, o, o, o, o, o, o, o, o, o, o, o, o, o), 0);
  EXPECT_EQ(Take(register_products()), "");
  // rfind from position 0 checks that the answer starts with the version text built from the
  // component version and an empty second argument.
  EXPECT_EQ(Take(show_version()).rfind(q6::ShowVersionText(q6::ComponentVersionText(), "")), 0u);
  EXPECT_EQ(Take(show_list()), "");
}

TEST(Exports, InitWithNullArgumentsFailsCleanly) {
  // No signing library beside the test program.
  EXPECT_EQ(Take(init_q6(nullptr, nullptr)), q6::text::kSignerNotLoaded);
  EXPECT_FALSE(q6::TheProcess().session.flags.Test(q6::kInitialized));
}

// Nothing can sign before init_q6: a certificate is refused at once, and
// verify_ca_pass has no account to answer for.
TEST(Exports, CertificateBeforeInitIsRefused) {
  const std::string refused =
      Take(add_acc_ca("9A95", "1234567", "A123456789", "/no/such/folder", "q6demo"));
  EXPECT_EQ(refused.rfind("Error: ", 0), 0u) << refused;
  EXPECT_NE(refused.find(q6::text::kNotLoggedIn), std::string::npos) << refused;
  EXPECT_EQ(Take(verify_ca_pass("9A95", "1234567")), q6::text::kCertAccountNotListed);
}

TEST(Diagnostics, ShowTexts) {
  EXPECT_EQ(q6::ShowIpText("10.0.0.1", 443), "IP address : 10.0.0.1\nport : 443");
  // The name carries double spaces and a zero byte followed by junk. ShowListText drops the spaces
  // and stops at the zero, giving WangDaMing; the futures name keeps its bytes minus the space.
  q6::AccountRecord stock{"A123456789", 'S', "9A95", "1234567", std::string("Wang  Da Ming  \0junk", 20)};
  q6::AccountRecord futures{"A123456789", 'F', "F000000", "7654321", "\xA4" "@ " "\xA4@"};
  EXPECT_EQ(q6::ShowListText({stock, futures}, false), "9A95-1234567-WangDaMing\nF000000-7654321-\xA4@\xA4@\n");
  // With true, each line starts with the record's kind letter, here F, before the branch field.
  EXPECT_EQ(q6::ShowListText({futures}, true), "FF000000-7654321-\xA4@\xA4@\n");
  std::string version = q6::ShowVersionText("10010", "");
  EXPECT_EQ(version.substr(version.size() - 5), " for ");
}

}  // namespace
