// The market at run time, driven without sockets: resting orders filling
// as the price moves (time priority, the step volume shared), fills on
// command, the refusals a server gives, and walks.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "q6sim/texts.h"
#include "sim/market/market.h"
#include "sim/market/price_walk.h"
#include "sim/records/ack_record.h"
#include "sim/records/report_record.h"
#include "support/fake_clock.h"
#include "support/wait_for.h"

namespace q6sim {
namespace {

// Prices are held in millionths, so 17500 * kUnit is a price of 17500.
constexpr int64_t kUnit = 1'000000;

// A futures limit buy on SetUp's F account. The crossing test shows the market takes the limit
// from price, in millionths.
OrderRequest FuturesBuy(int quantity, int64_t limit, const std::string& tif = "ROD") {
  OrderRequest o;
  o.product = Product::kFuture;
  o.function = "01";
  o.branch = "F000000";
  o.account = "7654321";
  o.code = "TXFA7";
  o.side = 'B';
  o.price = limit;
  o.price_field = "017460000000";
  o.price_type = "LMT";
  o.quantity = quantity;
  o.time_in_force = tif;
  o.order_type = " ";
  return o;
}

class MarketTest : public ::testing::Test {
 protected:
  // The user holds only the F account, TXFA7 starts at 17500, and each price step trades at most 3
  // lots.
  void SetUp() override {
    user_.id = "DEMO000001";
    user_.accounts.push_back({'F', "F000000", "7654321", ""});
    config_.prices["TXFA7"] = 17500 * kUnit;
    config_.market.step_volume = 3;
  }
  // Built on first use, so a test can still change config_ beforehand, as the refusal test does.
  Market& market() {
    if (!market_) market_ = std::make_unique<Market>(config_, book_);
    return *market_;
  }
  // Every order runs at the same fixed time now_.
  DeskOutcome Place(const OrderRequest& o) { return market().RunOrder(user_, o, now_); }
  static std::string Field(const std::string& record, q6sim::Field f) { return std::string(f.In(record)); }

  Config config_;
  User user_;
  OrderBook book_;
  std::unique_ptr<Market> market_;
  q6::platform::LocalTime now_{2026, 4, 13, 10, 0, 0, 0};
};

TEST_F(MarketTest, RestingOrdersFillInTimePriorityUpToTheStepVolume) {
  // 17460 is below the market's 17500, so the buy rests with no report. 17470 below is still above
  // the limit of both orders.
  ASSERT_EQ(Place(FuturesBuy(2, 17460 * kUnit)).reports.size(), 0u);  // working: the market is above
  Place(FuturesBuy(2, 17460 * kUnit));
  EXPECT_TRUE(market().SetPrice("TXFA7", 17470 * kUnit, now_).reports.empty());

  // Three lots trade at 17460: the first order wholly, the second one lot.
  DeskOutcome step = market().SetPrice("TXFA7", 17460 * kUnit, now_);
  using namespace report_record;
  // At 17460 the 3-lot step fills, in entry order, the first order's 2 lots (working 0) and one of
  // the second's 2 (working 1).
  ASSERT_EQ(step.reports.size(), 2u);
  EXPECT_EQ(step.reports[0].user, "DEMO000001");
  EXPECT_EQ(Field(step.reports[0].record, kKindAndType), "9202");
  EXPECT_EQ(Field(step.reports[0].record, kQuantity), "000002");
  EXPECT_EQ(Field(step.reports[0].record, kWorking), "000000");
  EXPECT_EQ(Field(step.reports[1].record, kQuantity), "000001");
  EXPECT_EQ(Field(step.reports[1].record, kWorking), "000001");
  EXPECT_EQ(Field(step.reports[1].record, kPrice), "0017460000");  // 1/1000 for an F branch

  // A lower price fills the rest, still at the order's own limit.
  step = market().SetPrice("TXFA7", 17400 * kUnit, now_);
  // The remaining lot fills at 17400 but is priced at its limit, 17460. orders[1] is the second
  // order, and the fills total 3: 2, then 1 and 1.
  ASSERT_EQ(step.reports.size(), 1u);
  EXPECT_EQ(Field(step.reports[0].record, kPrice), "0017460000");
  const auto orders = book_.Orders();
  EXPECT_EQ(orders[1].state, OrderState::kFilled);
  EXPECT_EQ(orders[1].fill_price, 17460 * kUnit);
  EXPECT_EQ(book_.Fills().size(), 3u);
}

TEST_F(MarketTest, AnOrderThatCrossesOnEntryTakesOneStepAndTheRestByItsTimeInForce) {
  struct Case {
    const char* tif;
    size_t fills;
    OrderState state;
    int working;
  };
  // A buy of 5 at 17600 against 17500 takes one step on entry: 3 lots at 17500. ROD keeps the
  // other 2 working and IOC cancels them. FOK needs all 5 in that step, so it fills nothing and is
  // cancelled.
  for (const Case& c : {Case{"ROD", 1, OrderState::kWorking, 2}, Case{"IOC", 1, OrderState::kCancelled, 0},
                        Case{"FOK", 0, OrderState::kCancelled, 0}}) {
    // A fresh book and market per case, so Orders()[0] is that case's own order.
    OrderBook book;
    Market market(config_, book);
    DeskOutcome out = market.RunOrder(user_, FuturesBuy(5, 17600 * kUnit, c.tif), now_);
    EXPECT_EQ(Field(out.acknowledgement, ack_record::fo::kReplyCode), "01") << c.tif;
    EXPECT_EQ(book.Fills().size(), c.fills) << c.tif;
    if (c.fills) {
      EXPECT_EQ(book.Fills()[0].price, 17500 * kUnit) << "entry fills at the market price";
    }
    EXPECT_EQ(book.Orders()[0].state, c.state) << c.tif;
    EXPECT_EQ(book.Orders()[0].working, c.working) << c.tif;
  }
}

TEST_F(MarketTest, FillOnCommand) {
  // 4 lots at 17000, below the market, so they rest.
  Place(FuturesBuy(4, 17000 * kUnit));
  const std::string number = book_.Orders()[0].number;
  std::string error;
  // 5 exceeds the 4 working lots, and the error names the allowed range.
  EXPECT_FALSE(market().Fill(number, 5, std::nullopt, now_, &error));
  EXPECT_EQ(error, "quantity must be 1 to 4");
  EXPECT_FALSE(market().Fill("Z9999", std::nullopt, std::nullopt, now_, &error));

  // One lot at an explicit 16990 leaves 3 working, so the report's message is the partly-filled
  // text.
  auto part = market().Fill(number, 1, 16990 * kUnit, now_, &error);
  ASSERT_TRUE(part) << error;
  EXPECT_EQ(Field(part->reports[0].record, report_record::kMessage).substr(0, 8),
            std::string(text::kSimOrderPartlyFilled).substr(0, 8));
  // The order is found by its sequence as well. With no quantity the remaining 3 lots fill, and
  // with no price they fill at the order's limit.
  ASSERT_TRUE(market().Fill(book_.Orders()[0].sequence, std::nullopt, std::nullopt, now_, &error)) << error;
  EXPECT_EQ(book_.Fills().back().quantity, 3);
  EXPECT_EQ(book_.Fills().back().price, 17000 * kUnit);  // its limit
  // The fill price is the average weighted by lots: (16990 + 3 × 17000) / 4 = 16997.5, exact in
  // millionths.
  EXPECT_EQ(book_.Orders()[0].fill_price, (16990 * kUnit + 3 * 17000 * kUnit) / 4);
  // A filled order is no longer working, so a further fill is refused.
  EXPECT_FALSE(market().Fill(number, std::nullopt, std::nullopt, now_, &error));
  EXPECT_EQ(error, "order " + number + " is not working");
}

TEST_F(MarketTest, RefusalsCarryTheConfiguredCodeAndMessageOrAnErrorCode) {
  // 10 percent of 17500 is 1750, so the limits are 15750 and 19250, and 19251 and 15749 fall just
  // outside. Limit refusals give status 0051 with "outside". The quantity refusal (11 > 10)
  // carries error code 20010 and no acknowledgement.
  config_.market.max_quantity = 10;
  config_.market.limit_percent = 10;
  config_.order_refusals[static_cast<int>(OrderRefusalKind::kLimits)] = {51, "outside", 0};
  config_.order_refusals[static_cast<int>(OrderRefusalKind::kQuantity)] = {9999, "", 20010};
  OrderRequest unknown = FuturesBuy(1, 100 * kUnit);
  unknown.code = "MXFA7";
  OrderRequest other_account = FuturesBuy(1, 17500 * kUnit);
  other_account.account = "7654322";
  struct Case {
    OrderRequest order;
    std::string status;   // of the acknowledgement; empty: an error code instead
    std::string message;
    uint32_t error_code;
  };
  const Case cases[] = {
      {unknown, "9999", text::kSimOrderProduct, 0},
      {FuturesBuy(1, 19251 * kUnit), "0051", "outside", 0},  // the limit up is 19250
      {FuturesBuy(1, 15749 * kUnit), "0051", "outside", 0},
      {FuturesBuy(11, 17500 * kUnit), "", "", 20010},
      {other_account, "9999", text::kSimOrderAccount, 0},
  };
  // Unknown products and accounts the user does not hold get status 9999 with the market's texts.
  for (const Case& c : cases) {
    DeskOutcome out = Place(c.order);
    EXPECT_EQ(out.error_code, c.error_code) << out.description;
    EXPECT_TRUE(out.reports.empty());
    if (c.status.empty()) {
      EXPECT_TRUE(out.acknowledgement.empty());
      continue;
    }
    using namespace ack_record::fo;
    ASSERT_EQ(out.acknowledgement.size(), ack_record::kFutureSize) << out.description;
    EXPECT_EQ(Field(out.acknowledgement, kReplyCode), "04");
    EXPECT_EQ(Field(out.acknowledgement, kStatus), c.status);
    EXPECT_EQ(Field(out.acknowledgement, kMessage).substr(0, c.message.size()), c.message);
  }
  // Refused orders are never booked. 10 lots at exactly 19250 pass, so both bounds are inclusive.
  EXPECT_TRUE(book_.Orders().empty());
  EXPECT_EQ(Place(FuturesBuy(10, 19250 * kUnit)).error_code, 0u);  // at the limit and the maximum
}

TEST(PriceWalk, StepsFromOneEndToTheOtherAndNothingStartsAfterStop) {
  q6::testing::FakeClock clock;
  std::mutex mutex;
  std::vector<int64_t> seen;
  std::atomic<int> walked{0};
  PriceWalks walks(clock, [&](const std::string&, int64_t price) {
    std::lock_guard<std::mutex> lock(mutex);
    seen.push_back(price);
    ++walked;
  });
  // From 600 down to 585 in steps of 10 every 100: 600, 590, then 585, where a full step would
  // pass the end.
  walks.Start("2330", 600, 585, 10, 100);  // the last step stops at 585
  ASSERT_TRUE(q6::testing::WaitFor([&] { return walked == 3; }, 30000));
  walks.Stop();
  EXPECT_EQ(seen, (std::vector<int64_t>{600, 590, 585}));
  // walked must still be 3: a walk started after Stop would have reported its first price.
  walks.Start("2330", 1, 2, 1, 0);  // after Stop nothing starts
  EXPECT_EQ(walked, 3);
}

// The old walk is held inside its first step, past its check, while a new
// walk of the product is asked for: its price still comes before the new
// walk's. Both walk an hour a step, so Stop ends a walk still running.
TEST(PriceWalk, ANewWalkStartsAfterTheOldOnesLastStepAndStopEndsARunningWalk) {
  std::mutex mutex;
  std::vector<int64_t> seen;
  std::atomic<bool> held{false}, release{false};
  // The system clock is used, so an hour between steps really holds each walk after its first
  // price.
  PriceWalks walks(q6::platform::SystemClock(), [&](const std::string&, int64_t price) {
    // The first walk's first price blocks inside the callback until release, after the walk has
    // passed its check.
    if (price == 100) {
      held = true;
      q6::testing::WaitFor([&] { return release.load(); });
    }
    std::lock_guard<std::mutex> lock(mutex);
    seen.push_back(price);
  });
  constexpr uint32_t kHourMs = 3'600'000;
  walks.Start("2330", 100, 200, 10, kHourMs);
  EXPECT_TRUE(q6::testing::WaitFor([&] { return held.load(); }));
  std::atomic<bool> starting{false};
  // Start runs on another thread since it may wait for the old walk's step to finish. starting
  // only shows that the thread has begun.
  std::thread second([&] {
    starting = true;
    walks.Start("2330", 500, 600, 10, kHourMs);
  });
  EXPECT_TRUE(q6::testing::WaitFor([&] { return starting.load(); }));
  // Releasing lets 100 be recorded before the new walk's 500, and join waits for Start to return.
  release = true;
  second.join();
  EXPECT_TRUE(q6::testing::WaitFor([&] {
    std::lock_guard<std::mutex> lock(mutex);
    return seen.size() >= 2;
  }));
  walks.Stop();
  // Exactly 100 and 500 are seen: the next steps, 110 and 510, are an hour away, so Stop ended the
  // walks before them.
  EXPECT_EQ(seen, (std::vector<int64_t>{100, 500}));
}

}  // namespace
}  // namespace q6sim
