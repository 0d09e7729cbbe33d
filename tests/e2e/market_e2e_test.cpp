// The sandbox's market through the component: a resting limit order that a
// price walk fills in parts, each fill pushed into the response store.
#include <gtest/gtest.h>

#include "order_session_rig.h"

namespace q6::testing {
namespace {

TEST(MarketE2E, AWalkThroughARestingOrderFillsItInPartsThenWhole) {
  q6sim::Config config = TradingConfig();
  config.market.step_volume = 2;  // lots per price step
  OrderSession session(config);
  std::string ack = TakeResult(stock_order2("B", kStockBranch, kStockAccount, "2330", "00", "590", "5", " ", "ROD"));
  ASSERT_EQ(ack.substr(0, 2), "01") << ack;
  // Asked of the sandbox, whose book is settled before it sends the ack: a
  // fill at placement shows there, however late its report would arrive.
  const q6sim::BookOrder placed = session.sim().Orders().back();
  EXPECT_EQ(placed.state, q6sim::OrderState::kWorking) << "the market at 600 is above the limit";
  EXPECT_EQ(placed.filled, 0);

  // 600, 595, 590 (two lots at 590), 585 (two more), 580 (the last).
  EXPECT_EQ(session.sim().Command("walk 2330 600 580 5 0"), "OK walk 2330 from 600.0 to 580.0 by 5.0 every 0 ms");
  struct Expected {
    const char* quantity;
    const char* working;
  };
  for (const Expected& e : {Expected{"000002", "000003"}, Expected{"000002", "000001"}, Expected{"000001", "000000"}}) {
    std::optional<std::string> fill = session.WaitForReport("9002");
    ASSERT_TRUE(fill);
    EXPECT_EQ(fill->substr(76, 6), e.quantity) << *fill;
    EXPECT_EQ(fill->substr(82, 6), e.working) << *fill;
    EXPECT_EQ(fill->substr(53, 10), "0005900000") << "a resting order fills at its limit";
  }
  EXPECT_EQ(session.sim().Orders().back().state, q6sim::OrderState::kFilled);
}

}  // namespace
}  // namespace q6::testing
