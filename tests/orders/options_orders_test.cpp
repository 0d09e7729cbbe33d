/*
 * Tests the options order, change and cancel entry points wired to the OrderRig fakes. Each call
 * builds a record, may take a sign token, and sends through FakeChannel, which records every body.
 * The tests check the confirmations in no-wait mode, which refusals come before or after the token
 * is taken, how each call reports a failed send, and the reply returned in wait mode.
 */
#include "orders/fo_orders.h"

#include <gtest/gtest.h>

#include "order_fakes.h"
#include "q6/texts.h"

namespace q6::orders {
namespace {

using testing::OrderRig;

OptionsOrderFields Buy() {
  return {"B", "F000000", "7654321", "TXO18000C6", "12.5", "2", "LMT", "ROD", "0", "S", "", ""};
}
PriceChangeFields Change() { return {"000123", "A0001", "F000000", "7654321", "TXO18000C6", "5", "0"}; }
CancelFields Cancel() { return {"F000000", "7654321", "TXO18000C6", "000123", "A0001", "0", "0"}; }

// Keeps the format text up to its first "%s", then appends the tail and "]". If the format has no
// "%s", find returns npos and the whole format is kept.
std::string Confirmation(std::string_view format, std::string_view tail) {
  return std::string(format.substr(0, format.find("%s"))) + std::string(tail) + "]";
}

// Echo mode 0 is no-wait: order and cancel return a confirmation built from the last 69 characters
// of the body they sent, and change returns a fixed text. The order body is 9 plus 10 characters
// ahead of the record. Only change goes through SendDirect, and all three use transaction code
// 40005.
TEST(OptionsOrders, NoWaitConfirmationsAndBodies) {
  OrderRig rig;
  rig.session.echo_mode = 0;
  std::string order = OptionOrder(rig.ports, rig.session, Buy());
  std::string cancel = OptionCancel(rig.ports, rig.session, Cancel());
  EXPECT_EQ(OptionChange(rig.ports, rig.session, Change()), text::kOrderChangeSentNoWait);
  ASSERT_EQ(rig.channel.sent.size(), 3u);
  const auto& sent = rig.channel.sent;
  EXPECT_EQ(sent[0].body.size(), 9 + 10 + kOptionsRecordWidth);
  EXPECT_EQ(order, Confirmation(text::kOrderOptionOrderSent, sent[0].body.substr(sent[0].body.size() - 69)));
  EXPECT_EQ(cancel, Confirmation(text::kOrderOptionCancelSent, sent[1].body.substr(sent[1].body.size() - 69)));
  EXPECT_EQ(sent[0].caller, "option_order");
  EXPECT_EQ(sent[1].caller, "option_cancel");
  EXPECT_EQ(sent[2].caller, "option_change");
  EXPECT_TRUE(sent[2].direct);
  for (const auto& s : sent) EXPECT_EQ(s.tr_code, 40005);
}

// The token count shows where each refusal happens. The bad month letter is refused after a token
// is taken (1), a price of 0 before (still 1), a short branch on a change before, and a bad cancel
// code after (2). No refusal sends anything.
TEST(OptionsOrders, RefusalsAndTheTokenTheySpend) {
  OrderRig rig;
  OptionsOrderFields order = Buy();
  order.code = "TXO18000Y6";  // found only once the token is taken
  EXPECT_EQ(OptionOrder(rig.ports, rig.session, order), text::kOrderApiArgumentWrong);
  EXPECT_EQ(rig.tokens.taken, 1);
  order = Buy();
  order.price = "0";
  EXPECT_EQ(OptionOrder(rig.ports, rig.session, order), text::kOrderPriceNotPositive);
  PriceChangeFields change = Change();
  change.branch = "F00000";
  EXPECT_EQ(OptionChange(rig.ports, rig.session, change), text::kOrderLengthWrong);
  EXPECT_EQ(rig.tokens.taken, 1);
  CancelFields cancel = Cancel();
  cancel.code = "TXO18000Z6";
  EXPECT_EQ(OptionCancel(rig.ports, rig.session, cancel), text::kOrderProductInvalid);
  EXPECT_EQ(rig.tokens.taken, 2);
  // option_change checks the session like every other order export.
  rig.session.initialized = false;
  EXPECT_EQ(OptionChange(rig.ports, rig.session, Change()), text::kOrderNotLoggedIn);
  EXPECT_TRUE(rig.channel.sent.empty());
}

// Each call reports a failed send differently: order and change return their own texts, while
// cancel passes the channel's own error text through unchanged.
TEST(OptionsOrders, SendFailures) {
  OrderRig rig;
  rig.channel.fail = true;
  EXPECT_EQ(OptionOrder(rig.ports, rig.session, Buy()), text::kOrderSendFailed);
  EXPECT_EQ(OptionChange(rig.ports, rig.session, Change()), text::kOrderServerNoAnswer);
  EXPECT_EQ(OptionCancel(rig.ports, rig.session, Cancel()), "socket down");
}

// With the rig's default session, each call waits and returns AwaitReply's text. The handle is
// FakeChannel's running count of sends, so the first call gets "#1" and the second "#2".
TEST(OptionsOrders, WaitModeReturnsTheReply) {
  OrderRig rig;
  EXPECT_EQ(OptionOrder(rig.ports, rig.session, Buy()), "REPLY#1");
  EXPECT_EQ(OptionChange(rig.ports, rig.session, Change()), "REPLY#2");
}

}  // namespace
}  // namespace q6::orders
