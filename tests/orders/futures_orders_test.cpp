/*
 * Tests futures order placing, price change and cancel against the fakes of an OrderRig: its
 * channel records each sent frame, its tokens count rate-gate takes, and its session carries user
 * id, echo mode and certificate state. Bodies are checked as a 9-character token, 10 characters of
 * user id, then a fixed-width record. Expected confirmations are built from the text formats, so
 * only the tail a call fills in is spelled out.
 */
#include "orders/fo_orders.h"

#include <gtest/gtest.h>

#include "order_fakes.h"
#include "q6/texts.h"

namespace q6::orders {
namespace {

using testing::OrderRig;

FuturesOrderFields Buy() { return {"B", "F000000", "7654321", "TXFA6", "12.5", "2", "LMT", "ROD", "0"}; }
PriceChangeFields Change() { return {"000123", "A0001", "F000000", "7654321", "TXFA6", "12.5", "0"}; }
CancelFields Cancel() { return {"F000000", "7654321", "TXFA6", "000123", "A0001", "0", "0"}; }

// Keeps the format up to "%s", appends the tail and "]"; for example, format "X%sY" with tail "t"
// gives "Xt]".
std::string Confirmation(std::string_view format, std::string_view tail) {
  return std::string(format.substr(0, format.find("%s"))) + std::string(tail) + "]";
}

// The 11-character user id "USER0000012" is cut to its first ten, "USER000001". With echo_mode 0
// the call returns its confirmation without waiting for a reply.
TEST(FuturesOrders, OrderBodyCarriesTenCharactersOfTheUserId) {
  OrderRig rig;
  rig.session.user_id = "USER0000012";
  rig.session.echo_mode = 0;
  std::string result = FutureOrder(rig.ports, rig.session, Buy());
  ASSERT_EQ(rig.channel.sent.size(), 1u);
  const auto& sent = rig.channel.sent[0];
  EXPECT_EQ(sent.tr_code, 40005);
  EXPECT_EQ(sent.caller, "future_order");
  EXPECT_EQ(sent.body.size(), 9 + 10 + kFuturesRecordWidth);
  EXPECT_EQ(sent.body.substr(0, 19), "TOKEN1000USER000001");
  // The last 69 characters: the end of the source tag and 66 spaces.
  EXPECT_EQ(result, Confirmation(text::kOrderFutureOrderSent, "API" + std::string(66, ' ')));
}

// The bad price and the unknown account are refused before any token is taken. Without a verified
// certificate all three calls are refused, and nothing is ever sent.
TEST(FuturesOrders, RefusalsBeforeTheRateGateTakeNoToken) {
  OrderRig rig;
  FuturesOrderFields args = Buy();
  args.price = "1234567";
  EXPECT_EQ(FutureOrder(rig.ports, rig.session, args), text::kOrderFuturePriceWrong);
  args = Buy();
  args.account = "1111111";  // well-formed, not in the table: the gate refuses
  EXPECT_EQ(FutureOrder(rig.ports, rig.session, args), text::kOrderRateRefused);
  EXPECT_EQ(rig.tokens.taken, 0);
  rig.session.cert_verified = false;
  EXPECT_EQ(FutureOrder(rig.ports, rig.session, Buy()), text::kOrderNotCertified);
  EXPECT_EQ(FutureChange(rig.ports, rig.session, Change()), text::kOrderNotCertified);
  EXPECT_EQ(FutureCancel(rig.ports, rig.session, Cancel()), text::kOrderNotCertified);
  EXPECT_TRUE(rig.channel.sent.empty());
}

// Each call reports the failed send in its own way, and each took one token first, hence 3.
TEST(FuturesOrders, SendFailures) {
  OrderRig rig;
  rig.channel.fail = true;
  EXPECT_EQ(FutureOrder(rig.ports, rig.session, Buy()), std::string("socket down") + text::kOrderSendFailedSuffix);
  EXPECT_EQ(FutureChange(rig.ports, rig.session, Change()), text::kOrderServerNoAnswer);
  EXPECT_EQ(FutureCancel(rig.ports, rig.session, Cancel()), "socket down");
  EXPECT_EQ(rig.tokens.taken, 3);
}

TEST(FuturesOrders, ChangeSendsDirectlyAndHasItsOwnResults) {
  OrderRig rig;
  EXPECT_EQ(FutureChange(rig.ports, rig.session, Change()), "REPLY#1");
  rig.session.echo_mode = 0;
  EXPECT_EQ(FutureChange(rig.ports, rig.session, Change()), text::kOrderChangeSentNoWait);
  ASSERT_EQ(rig.channel.sent.size(), 2u);
  const auto& sent = rig.channel.sent[0];
  EXPECT_TRUE(sent.direct);
  EXPECT_EQ(sent.tr_code, 40005);
  EXPECT_EQ(sent.caller, "future_change");
  EXPECT_EQ(sent.body.size(), 9 + 10 + kFuturesRecordWidth);
}

TEST(FuturesOrders, CancelIsNotRateGatedAndConfirmsItsTail) {
  OrderRig rig;
  rig.session.echo_mode = 0;
  // Two hundred orders are let through and the next is refused, yet a cancel still goes out
  // afterwards.
  for (int i = 0; i < 200; ++i) FutureOrder(rig.ports, rig.session, Buy());
  EXPECT_EQ(FutureOrder(rig.ports, rig.session, Buy()), text::kOrderRateRefused);
  std::string result = FutureCancel(rig.ports, rig.session, Cancel());
  const std::string& body = rig.channel.sent.back().body;
  EXPECT_EQ(body.size(), 9 + 10 + kCancelRecordWidth);
  EXPECT_FALSE(rig.channel.sent.back().direct);
  // The confirmation's tail is the body's last 69 characters.
  EXPECT_EQ(result, Confirmation(text::kOrderFutureCancelSent, body.substr(body.size() - 69)));
}

}  // namespace
}  // namespace q6::orders
