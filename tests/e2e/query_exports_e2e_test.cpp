// The query exports and the report recall through the C exports against the
// trading sandbox in strict mode: each query once, with orders placed first
// so that positions, order lists and recalled reports have something in
// them.
#include <gtest/gtest.h>

#include <cstdio>

#include "order_session_rig.h"
#include "platform/clock.h"
#include "q6/texts.h"
#include "queries/money_figures.h"

namespace q6::testing {
namespace {

// Today as YYYYMMDD on the clock the component reads.
std::string Today() {
  const platform::LocalTime t = platform::SystemClock().Now();
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02d%02d", t.year, t.month, t.day);
  return text;
}

// The trading sandbox with figures, holdings and pages of two orders for the
// queries to find.
q6sim::Config QueryConfig(bool recall_as_records) {
  q6sim::Config config = TradingConfig();
  config.page_size = 2;
  config.recall_as_records = recall_as_records;
  config.day_figures = {1234.5, -1.5};
  config.history_summary = {1, 2, 3, 4, 5, 6, 7.25};
  config.history_days = {{Today() + " day", {10.5, 11}}};
  config.holdings = {{"9A95", "1234567", "2330", 3000, 500'000000}};
  return config;
}

std::string FuturesBuy(const char* price) {
  return TakeResult(future_order("B", kFuturesBranch, kFuturesAccount, "TXFA7", price, "1", "LMT", "ROD", "0"));
}

TEST(QueryExportsE2E, FuturesPositionsOrderListAndReturnedOrders) {
  OrderSession session(QueryConfig(false));
  ASSERT_EQ(FuturesBuy("17600").substr(0, 2), "01");  // fills at the market price
  ASSERT_EQ(FuturesBuy("17000").substr(0, 2), "01");  // stays working
  ASSERT_EQ(FuturesBuy("17100").substr(0, 2), "01");
  const std::string working = session.sim().Orders().back().sequence;
  const std::string number = session.sim().Orders().back().number;
  ASSERT_EQ(TakeResult(future_cancel(kFuturesBranch, kFuturesAccount, "TXFA7", working.c_str(), number.c_str(), "0",
                                     "0")).substr(0, 2),
            "03");

  const std::string positions = TakeResult(
      fo_unsettled_qry("0000", "0010", "0000", "0000", "0", "", kFuturesBranch, kFuturesAccount, "0", "0", "30"));
  ASSERT_EQ(positions.size(), 208u + 192u) << positions;
  EXPECT_EQ(positions.substr(208, 24), std::string(kFuturesBranch) + kFuturesAccount + "TXFA7     ");

  // Three orders in pages of two: the component asks for the second page.
  const std::string today = Today();
  const std::string orders = TakeResult(fo_order_qry2(kFuturesBranch, kFuturesAccount, "", "0", "0", "0", "0",
                                                      today.c_str(), today.c_str(), " ", " "));
  ASSERT_EQ(orders.size(), 43u + 3u * 193u) << orders;
  EXPECT_EQ(orders.substr(0, 43), "0000    0000000000000000                003");
  EXPECT_EQ(orders.substr(43 + 2 * 193, 6), working);
  EXPECT_EQ(TakeResult(fo_order_qry(kFuturesBranch, kFuturesAccount, "", "0", "0", "0", "0", today.c_str(),
                                    today.c_str())),
            orders);

  const std::string returned = TakeResult(fo_returned_order_qry(kFuturesBranch, kFuturesAccount));
  ASSERT_EQ(returned.size(), 3u + 193u) << returned;
  EXPECT_EQ(returned.substr(0, 9), "001" + working);
}

TEST(QueryExportsE2E, StockBalanceAndProfitAndLoss) {
  OrderSession session(QueryConfig(false));
  const std::string balance =
      TakeResult(stock_balance_qry("0000", "0010", "0000", "0000", "0", "", kStockBranch, kStockAccount, "30"));
  ASSERT_EQ(balance.size(), 58u + 4u + 49u) << balance;
  EXPECT_EQ(balance.substr(58, 4), "0001");
  EXPECT_EQ(balance.substr(62, 20), "9A95   12345672330  ");

  // The sandbox answers "el,0000,OK,branch,account,ttype," before the figures.
  EXPECT_EQ(TakeResult(stock_balance_sum(kStockBranch, kStockAccount, "0", "0")), "1500000.00,1800000.00,300000.00");
  const std::string detail = TakeResult(stock_balance_detail(kStockBranch, kStockAccount, "2330", "0"));
  EXPECT_EQ(detail.substr(0, 10), "2330,3000,") << detail;
}

TEST(QueryExportsE2E, DayAndHistoryFigures) {
  OrderSession session(QueryConfig(false));
  const std::string day = TakeResult(fo_get_day_info(kFuturesBranch, kFuturesAccount));
  ASSERT_EQ(day.size(), 14u + 4u + 33u * 20u) << day;
  EXPECT_EQ(day.substr(14, 4), "0001");
  EXPECT_EQ(day.substr(18, 40), queries::Figure(1234.5) + queries::Figure(-1.5));
  EXPECT_EQ(day.substr(18 + 28 * 20, 20), std::string(queries::kMissingFigure));

  const std::string today = Today();
  const std::string history =
      TakeResult(fo_get_hist_info(kFuturesBranch, kFuturesAccount, today.c_str(), today.c_str()));
  ASSERT_EQ(history.size(), 7u * 20u + 4u + 12u + 14u * 20u) << history;
  EXPECT_EQ(history.substr(6 * 20, 20), queries::Figure(7.25));
  EXPECT_EQ(history.substr(140, 16), "0001" + today + " day");
  EXPECT_EQ(history.substr(156, 40), queries::Figure(10.5) + queries::Figure(11));
  EXPECT_EQ(TakeResult(fo_get_hist_info(kFuturesBranch, kFuturesAccount, today.c_str(), "20000101")),
            text::kQueryStartAfterEnd);
}

// Reports of the day come back in the caller's 245-character form whichever
// form the server answers in.
void ExpectRecall(bool records) {
  OrderSession session(QueryConfig(records));
  ASSERT_EQ(TakeResult(stock_order("B", "S9A95", kStockAccount, "2330", "00", "600", "2", " ")).substr(0, 2), "01");
  ASSERT_EQ(FuturesBuy("17600").substr(0, 2), "01");
  std::string recalled;
  for (int attempt = 0; attempt < 500 && recalled.substr(0, 5) != "00002"; ++attempt) {
    recalled = TakeResult(get_response());  // the fills are pushed after the acknowledgements
  }
  ASSERT_EQ(recalled.size(), 5u + 2u * 245u) << recalled;
  EXPECT_EQ(recalled.substr(5, 4) + recalled.substr(5 + 14, 9), "9002006000000");
  EXPECT_EQ(recalled.substr(250, 4) + recalled.substr(250 + 14, 9), "9202175000000");
  EXPECT_EQ(recalled.substr(250 + 26, 15), std::string("F") + kFuturesBranch + kFuturesAccount);
}

TEST(QueryExportsE2E, ReportRecallTextForm) { ExpectRecall(false); }
TEST(QueryExportsE2E, ReportRecallRecordForm) { ExpectRecall(true); }

}  // namespace
}  // namespace q6::testing
