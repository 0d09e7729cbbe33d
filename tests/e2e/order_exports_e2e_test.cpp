// Orders through the C exports against the trading sandbox in strict mode:
// acknowledgements, pushed reports in the response store, changes and
// cancels of the same order, the no-wait mode, and many callers at once.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <thread>

#include "api/process.h"
#include "live_session_rig.h"
#include "order_session_rig.h"
#include "q6/texts.h"
#include "reports/echo_converters.h"

namespace q6::testing {
namespace {

// The order the sandbox booked last: its sequence (6) and number (5).
struct Booked {
  std::string sequence, number;
};
Booked LastBooked(q6sim::Server& sim) {
  std::vector<q6sim::BookOrder> orders = sim.Orders();
  if (orders.empty()) return {};
  return {orders.back().sequence, orders.back().number};
}
q6sim::OrderState StateOf(q6sim::Server& sim, const std::string& sequence) {
  for (const q6sim::BookOrder& o : sim.Orders())
    if (o.sequence == sequence) return o.state;
  return q6sim::OrderState::kWorking;
}

// An acknowledgement of `size` bytes with the reply code `code`.
::testing::AssertionResult IsAck(const std::string& ack, size_t size, const char* code) {
  if (ack.size() == size && ack.compare(0, 2, code) == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "not a " << size << "-byte acknowledgement " << code << ": " << ack;
}

// Changes, then cancels, a working order: each answered by an
// acknowledgement of `ack_size` bytes and followed by its report (reply
// code `report`, record type 03, then 04); the sandbox then holds the order
// cancelled.
void ExpectChangedThenCancelled(OrderSession& session, const Booked& order, size_t ack_size, const std::string& report,
                                const std::function<q6_result()>& change, const std::function<q6_result()>& cancel) {
  ASSERT_TRUE(IsAck(TakeResult(change()), ack_size, "02"));
  ASSERT_TRUE(session.WaitForReport(report + "03"));
  ASSERT_TRUE(IsAck(TakeResult(cancel()), ack_size, "03"));
  ASSERT_TRUE(session.WaitForReport(report + "04"));
  EXPECT_EQ(StateOf(session.sim(), order.sequence), q6sim::OrderState::kCancelled);
}

class OrderExportsE2E : public ::testing::Test {
 protected:
  OrderSession session_;
};

TEST_F(OrderExportsE2E, StockOrderIsAcknowledgedChangedCancelledAndFilled) {
  // A buy below the market stays working.
  std::string ack = TakeResult(stock_order2("B", kStockBranch, kStockAccount, "2330", "00", "500", "1", " ", "ROD"));
  ASSERT_TRUE(IsAck(ack, 149, "01"));
  const Booked order = LastBooked(session_.sim());
  EXPECT_EQ(ack.substr(38, 6), order.sequence);
  EXPECT_EQ(ack.substr(66, 5), order.number);
  ASSERT_NO_FATAL_FAILURE(ExpectChangedThenCancelled(
      session_, order, 149, "91",
      [&] {
        return stock_change("B", kStockBranch, kStockAccount, "2330", "00", order.sequence.c_str(),
                            order.number.c_str(), "0", "ROD", "550", " ");
      },
      [&] {
        return stock_cancel("B", kStockBranch, kStockAccount, "2330", "00", order.sequence.c_str(),
                            order.number.c_str(), "0");
      }));

  // A buy at the market fills at once: its fill report reaches the store.
  ack = TakeResult(stock_order("B", "S9A95", kStockAccount, "2330", "00", "600", "2", " "));
  EXPECT_EQ(ack.substr(0, 2), "01") << ack;
  std::optional<std::string> fill = session_.WaitForReport("9002");
  ASSERT_TRUE(fill);
  EXPECT_EQ(fill->size(), 246u);  // fifo_response pads to the fixed width
  EXPECT_EQ(fill->substr(27, 5), LastBooked(session_.sim()).number);
}

TEST_F(OrderExportsE2E, NoWaitModeConfirmsAndStoresTheConvertedAcknowledgement) {
  EXPECT_EQ(TakeResult(change_echo()), text::kEchoNoWait);
  std::string sent = TakeResult(stock_order2("S", kStockBranch, kStockAccount, "2330", "00", "700", "3", " ", "IOC"));
  // "證券委託送出: [" and the last 47 characters of the request body.
  const std::string prefix = std::string(text::kOrderStockOrderSent).substr(0, std::string(text::kOrderStockOrderSent).find('%'));
  ASSERT_EQ(sent.compare(0, prefix.size(), prefix), 0) << sent;
  EXPECT_EQ(sent.size(), prefix.size() + 47 + 1);
  EXPECT_EQ(sent.back(), ']');
  // The record ends with "0", "3" for an IOC limit order (market flag '2', time in force '3').
  EXPECT_EQ(sent.substr(sent.size() - 3, 2), "23");

  // The acknowledgement arrives as a report record of the fixed width.
  std::optional<std::string> converted = session_.WaitForReport("01");
  ASSERT_TRUE(converted) << "reports seen: " << session_.seen.size();
  EXPECT_EQ(converted->substr(0, reports::kConvertedRecordLength).size(), reports::kConvertedRecordLength);
  // The IOC order did not reach the price and was cancelled by the server.
  EXPECT_TRUE(session_.WaitForReport("9104"));
  EXPECT_EQ(TakeResult(change_echo()), text::kEchoWait);
}

TEST_F(OrderExportsE2E, EightCallersAtOnceGetEveryOrderAnsweredOnce) {
  constexpr int kThreads = 8, kEach = 6;
  std::vector<std::vector<std::string>> acks(kThreads);
  std::vector<std::thread> callers;
  for (int t = 0; t < kThreads; ++t) {
    callers.emplace_back([t, &acks] {
      for (int i = 0; i < kEach; ++i) {
        std::string qty = std::to_string(t * 10 + i + 1);
        acks[t].push_back(TakeResult(stock_order2("B", kStockBranch, kStockAccount, "2330", "00", "100",
                                                  qty.c_str(), " ", "ROD")));
      }
    });
  }
  for (std::thread& c : callers) c.join();
  std::set<std::string> sequences;
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < kEach; ++i) {
      const std::string& ack = acks[t][i];
      ASSERT_TRUE(IsAck(ack, 149, "01"));
      // Each caller got the answer to its own order: the quantity it sent.
      EXPECT_EQ(std::stoi(ack.substr(32, 6)), t * 10 + i + 1);
      sequences.insert(ack.substr(38, 6));
    }
  }
  EXPECT_EQ(sequences.size(), size_t{kThreads * kEach});
  EXPECT_EQ(session_.sim().Orders().size(), size_t{kThreads * kEach});
}

TEST_F(OrderExportsE2E, FuturesOrderChangeCancelAndSpread) {
  std::string ack = TakeResult(future_order("B", kFuturesBranch, kFuturesAccount, "TXFA7", "17000", "1", "LMT", "ROD", "0"));
  ASSERT_TRUE(IsAck(ack, 184, "01"));
  const Booked order = LastBooked(session_.sim());
  EXPECT_EQ(ack.substr(55, 6), order.sequence);
  ASSERT_NO_FATAL_FAILURE(ExpectChangedThenCancelled(
      session_, order, 184, "93",
      [&] {
        return future_change(order.sequence.c_str(), order.number.c_str(), kFuturesBranch, kFuturesAccount, "TXFA7",
                             "17100", "0");
      },
      [&] {
        return future_cancel(kFuturesBranch, kFuturesAccount, "TXFA7", order.sequence.c_str(), order.number.c_str(),
                             "0", "0");
      }));

  // A spread below its price stays working; it is cancelled by its first leg.
  ack = TakeResult(future_order("B", kFuturesBranch, kFuturesAccount, "TXFA7/B7", "30", "1", "LMT", "ROD", "0"));
  ASSERT_TRUE(IsAck(ack, 184, "01"));
  EXPECT_EQ(ack.substr(18, 10), "TXFA7/B7  ");
  EXPECT_EQ(ack[28], '2');
  const Booked spread = LastBooked(session_.sim());
  const std::string cancelled = TakeResult(future_cancel(kFuturesBranch, kFuturesAccount, "TXFA7",
                                                         spread.sequence.c_str(), spread.number.c_str(), "0", "0"));
  EXPECT_EQ(cancelled.substr(0, 2), "03") << cancelled;
  EXPECT_EQ(StateOf(session_.sim(), spread.sequence), q6sim::OrderState::kCancelled);
}

TEST_F(OrderExportsE2E, OptionsOrderChangeCancelAndCombination) {
  std::string ack = TakeResult(
      option_order("B", kFuturesBranch, kFuturesAccount, "TXO17500L7", "100", "1", "LMT", "ROD", "0", "S", "", ""));
  ASSERT_TRUE(IsAck(ack, 189, "01"));
  const Booked order = LastBooked(session_.sim());
  EXPECT_EQ(ack.substr(60, 6), order.sequence);
  ASSERT_NO_FATAL_FAILURE(ExpectChangedThenCancelled(
      session_, order, 189, "98",
      [&] {
        return option_change(order.sequence.c_str(), order.number.c_str(), kFuturesBranch, kFuturesAccount,
                             "TXO17500L7", "110", "0");
      },
      [&] {
        return option_cancel(kFuturesBranch, kFuturesAccount, "TXO17500L7", order.sequence.c_str(),
                             order.number.c_str(), "0", "0");
      }));

  // A call spread (same month, other strike, opposite sides: combination 1)
  // at its price fills, one report per leg.
  ack = TakeResult(option_order("B", kFuturesBranch, kFuturesAccount, "TXO17500L7", "3", "1", "LMT", "IOC", "0", "C",
                                "S", "TXO17600L7"));
  ASSERT_TRUE(IsAck(ack, 189, "01"));
  EXPECT_EQ(ack[28], '1');
  std::optional<std::string> leg1 = session_.WaitForReport("9702");
  std::optional<std::string> leg2 = session_.WaitForReport("9702");
  ASSERT_TRUE(leg1 && leg2);
  EXPECT_EQ(leg1->substr(38, 10), "TXO17500L7");
  EXPECT_EQ(leg2->substr(38, 10), "TXO17600L7");
}

// Order frames the sandbox received from the user. Other frames (report
// registrations sent without waiting) may still be arriving.
size_t OrderFrames(q6sim::Server& sim) {
  size_t n = 0;
  for (const q6sim::ReceivedFrame& f : sim.Received(kUser)) n += (f.tr == 40001 || f.tr == 40005) ? 1 : 0;
  return n;
}

TEST_F(OrderExportsE2E, RefusalsSendNothing) {
  const size_t before = OrderFrames(session_.sim());
  // Unknown account: refused at the rate gate with the rate text.
  EXPECT_EQ(TakeResult(stock_order2("B", "9A95", "7777777", "2330", "00", "500", "1", " ", "ROD")),
            text::kOrderRateRefused);
  EXPECT_EQ(TakeResult(future_order("B", kFuturesBranch, kFuturesAccount, "TXFA7", "0", "1", "LMT", "ROD", "0")),
            text::kOrderFuturePriceWrong);
  EXPECT_EQ(TakeResult(option_change("000001", "A0001", "F00000", kFuturesAccount, "TXO17500L7", "1", "0")),
            text::kOrderLengthWrong);
  EXPECT_EQ(OrderFrames(session_.sim()), before);
}

}  // namespace
}  // namespace q6::testing
