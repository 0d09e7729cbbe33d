/*
 * Drives StockOrder, StockOrder2, StockChange and StockCancel through OrderRig, whose ports supply
 * the session, token, clock, accounts and channel. The tests pin the order of checks: session
 * state first, then the rate gate for new orders only, then a token, then the record and the send.
 * Session and rate-gate refusals therefore take no token, while a bad order number is refused
 * before the token for a cancel but after it for a change. They also pin the sent body, 9 bytes of
 * token and 10 of user id before the record, and the confirmation returned when the session does
 * not wait.
 */
#include "orders/stock_orders.h"

#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "order_fakes.h"
#include "orders/stock_layout.h"
#include "q6/texts.h"

namespace q6::orders {
namespace {

using testing::OrderRig;

// The confirmation format's text before "%s", the tail, then "]".
std::string Confirmation(std::string_view format, std::string_view tail) {
  // The expectation checks that nothing but "%s]" follows the head, so head, tail and "]" rebuild
  // the whole confirmation.
  std::string_view head = format.substr(0, format.find("%s"));
  EXPECT_EQ(format.substr(head.size()), "%s]");
  return std::string(head) + std::string(tail) + "]";
}

// Branch "S1234" carries an 'S' that the flow drops; the record's branch field reads "1234".
StockOrderArgs Buy() { return {"B", "S1234", "1234567", "2330", "00", "100.5", "1", " ", "ROD"}; }
StockChangeArgs Change() {
  return {"B", "S1234", "1234567", "2330", "00", "000123", "A0001", "0", "ROD", "101", " "};
}
StockCancelArgs Cancel() { return {"S", "S1234", "1234567", "2330", "20", "000123", "A0001", "0"}; }

TEST(StockOrders, SessionMustBeInitialisedAndCertified) {
  OrderRig rig;
  rig.session.cert_verified = false;
  // With initialized still true only the certificate fails; once initialized is false that refusal
  // wins, so login is checked before certification.
  EXPECT_EQ(StockOrder2(rig.ports, rig.session, Buy()), text::kOrderNotCertified);
  rig.session.initialized = false;
  EXPECT_EQ(StockOrder2(rig.ports, rig.session, Buy()), text::kOrderNotLoggedIn);
  EXPECT_EQ(StockChange(rig.ports, rig.session, Change()), text::kOrderNotLoggedIn);
  EXPECT_EQ(StockCancel(rig.ports, rig.session, Cancel()), text::kOrderNotLoggedIn);
  EXPECT_EQ(rig.tokens.taken, 0);
  EXPECT_TRUE(rig.channel.sent.empty());
}

TEST(StockOrders, BodyIsTokenUserIdRecordOnCode40001) {
  OrderRig rig;
  // StockOrder sends under the caller name "stock_order2" and returns the reply text the rig gives
  // for its first send.
  EXPECT_EQ(StockOrder(rig.ports, rig.session, Buy()), "REPLY#1");
  ASSERT_EQ(rig.channel.sent.size(), 1u);
  const auto& sent = rig.channel.sent[0];
  EXPECT_EQ(sent.tr_code, 40001);
  EXPECT_EQ(sent.caller, "stock_order2");
  EXPECT_FALSE(sent.direct);
  ASSERT_EQ(sent.body.size(), 9 + 10 + kStockRecordWidth);
  // "TOKEN1000" fills the 9 token bytes and "USER000001" the 10 user-id bytes.
  EXPECT_EQ(sent.body.substr(0, 19), "TOKEN1000USER000001");
  std::string_view record = std::string_view(sent.body).substr(19);
  EXPECT_EQ(FieldText(record, StockFieldOf(StockField::kBranch)), "1234");
  // Time in force "ROD" is coded as "0".
  EXPECT_EQ(FieldText(record, StockFieldOf(StockField::kTimeInForce)), "0");
}

TEST(StockOrders, NoWaitConfirmationsShowTheTailOfTheBody) {
  OrderRig rig;
  rig.session.echo_mode = 0;
  std::string order = StockOrder2(rig.ports, rig.session, Buy());
  std::string change = StockChange(rig.ports, rig.session, Change());
  std::string cancel = StockCancel(rig.ports, rig.session, Cancel());
  ASSERT_EQ(rig.channel.sent.size(), 3u);
  auto tail = [&](int i, size_t n) { return rig.channel.sent[i].body.substr(rig.channel.sent[i].body.size() - n); };
  // Order and change confirmations quote the last 47 bytes of the body; the cancel quotes its last
  // 156, in which the record name starts at offset 92.
  EXPECT_EQ(order, Confirmation(text::kOrderStockOrderSent, tail(0, 47)));
  EXPECT_EQ(change, Confirmation(text::kOrderStockChangeSent, tail(1, 47)));
  EXPECT_EQ(cancel, Confirmation(text::kOrderStockCancelSent, tail(2, 156)));
  EXPECT_EQ(tail(2, 156).substr(92, 10), "Q6-S-CANCE");
}


TEST(StockOrders, RateGateRefusesThe201stNewOrderWithinASecond) {
  OrderRig rig;
  rig.session.echo_mode = 0;
  StockOrderArgs without_s = Buy();
  without_s.branch = "1234";  // the same account record, so the same window
  for (int i = 0; i < 200; ++i) {
    // Stamps fall at 4, 8, … 800 ms after the start, all within one second, so the 201st call at
    // 800 ms is refused.
    rig.clock.Advance(4);
    ASSERT_NE(StockOrder2(rig.ports, rig.session, i % 2 ? without_s : Buy()), text::kOrderRateRefused) << i;
  }
  EXPECT_EQ(StockOrder2(rig.ports, rig.session, Buy()), text::kOrderRateRefused);
  EXPECT_EQ(rig.tokens.taken, 200);  // the refused order took no token
  // Changes and cancels do not pass the gate.
  EXPECT_NE(StockChange(rig.ports, rig.session, Change()), text::kOrderRateRefused);
  EXPECT_NE(StockCancel(rig.ports, rig.session, Cancel()), text::kOrderRateRefused);
  // The clock moves to 1004 ms: the stamp at 4 ms is exactly 1000 ms old and frees one place,
  // while the one at 8 ms is 996 ms old, so the second order is refused. The change and cancel in
  // between left no stamps.
  rig.clock.Advance(204);  // the first stamp is now 1000 ms old
  EXPECT_NE(StockOrder2(rig.ports, rig.session, Buy()), text::kOrderRateRefused);
  EXPECT_EQ(StockOrder2(rig.ports, rig.session, Buy()), text::kOrderRateRefused);
}

TEST(StockOrders, UnknownAccountIsRefusedAtTheRateGate) {
  OrderRig rig;
  StockOrderArgs args = Buy();
  args.account = "7777777";
  // An account the rig does not know has no window, and the gate refuses it with the rate text
  // before any token.
  EXPECT_EQ(StockOrder2(rig.ports, rig.session, args), text::kOrderRateRefused);
  EXPECT_EQ(rig.tokens.taken, 0);
}

TEST(StockOrders, ConcurrentOrdersNeverSendOneToken) {
  OrderRig rig;
  rig.session.echo_mode = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      // 240 attempts on a clock that never moves: 200 pass the gate.
      for (int i = 0; i < 60; ++i) StockOrder2(rig.ports, rig.session, Buy());
    });
  }
  for (auto& t : threads) t.join();
  ASSERT_EQ(rig.channel.sent.size(), 200u);  // the clock stood still: 200 admitted
  std::set<std::string> tokens;
  // 200 distinct tokens among 200 sends means no two concurrent orders got the same token.
  for (const auto& sent : rig.channel.sent) tokens.insert(sent.body.substr(0, 9));
  EXPECT_EQ(tokens.size(), 200u);
}

TEST(StockOrders, RefusalsBeforeAndAfterTheToken) {
  OrderRig rig;
  StockCancelArgs cancel = Cancel();
  // Four characters where the order number needs five.
  cancel.ord_num = "A001";
  EXPECT_EQ(StockCancel(rig.ports, rig.session, cancel), text::kOrderLengthWrong);
  EXPECT_EQ(rig.tokens.taken, 0);
  StockChangeArgs change = Change();
  change.ord_num = "A001";
  EXPECT_EQ(StockChange(rig.ports, rig.session, change), text::kOrderLengthWrong);
  EXPECT_EQ(rig.tokens.taken, 1);
  // A 4-character branch starting with 'S' keeps it and is not found.
  change = Change();
  change.branch = "S123";
  EXPECT_EQ(StockChange(rig.ports, rig.session, change), text::kOrderAccountUnknown);
  change.branch = "1234";
  EXPECT_EQ(StockChange(rig.ports, rig.session, change), "REPLY#1");
  // Only the last change reached the channel; both refusals stopped before sending.
  EXPECT_TRUE(rig.channel.sent.size() == 1);
}

TEST(StockOrders, TokenAndSendFailures) {
  OrderRig rig;
  rig.tokens.fail = true;
  // The token port's failure text is returned as the result, and nothing is sent.
  EXPECT_EQ(StockOrder2(rig.ports, rig.session, Buy()), "Error: CA");
  rig.tokens.fail = false;
  rig.channel.fail = true;
  // A channel failure returns the channel's error text, for orders and cancels alike.
  EXPECT_EQ(StockOrder2(rig.ports, rig.session, Buy()), "socket down");
  EXPECT_EQ(StockCancel(rig.ports, rig.session, Cancel()), "socket down");
}

}  // namespace
}  // namespace q6::orders
